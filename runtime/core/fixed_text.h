// Fixed-length fields of records and global blocks: FixedText<n> holds n bytes
// of UTF-8 text padded with blanks, FixedBytes<n> holds n raw bytes (packed
// values, write marks, measures). The two are distinct types so that bytes are
// never trimmed, folded or cut as if they were text. Both are standard layout
// and exactly n bytes, so records lay them out as the table declares; a new one
// is all blanks or all zero bytes, so a value-initialised record (Record{}) is a
// cleared record. The constructors are constexpr so that global blocks start
// with their initial values without running code.
#pragma once

#include <algorithm>
#include <array>
#include <compare>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "runtime/core/text.h"

namespace corvane {

template <std::size_t N>
class FixedText {
  static_assert(N > 0, "a text field holds at least one byte");

 public:
  constexpr FixedText() { data_.fill(' '); }
  constexpr FixedText(std::string_view text) { assign(text); }  // NOLINT: fields take texts as the Parts assign them
  constexpr FixedText(const char* text) { assign(text); }        // NOLINT
  constexpr FixedText(const std::string& text) { assign(text); } // NOLINT

  FixedText& operator=(std::string_view text) { assign(text); return *this; }
  FixedText& operator=(const char* text) { assign(text); return *this; }
  FixedText& operator=(const std::string& text) { assign(text); return *this; }

  // Copies at most N bytes, never cutting inside a character, and pads with blanks.
  constexpr void assign(std::string_view text) {
    const std::string_view kept = utf8Cut(text, N);
    std::copy(kept.begin(), kept.end(), data_.begin());
    std::fill(data_.begin() + static_cast<std::ptrdiff_t>(kept.size()), data_.end(), ' ');
  }
  void clear() { data_.fill(' '); }

  static constexpr std::size_t size() { return N; }
  // The whole field, trailing blanks included.
  std::string_view view() const { return {data_.data(), N}; }
  // The text without trailing blanks: what comparisons, keys and most callers see.
  std::string_view clipped() const { return clip(view()); }
  std::string str() const { return std::string(clipped()); }
  operator std::string_view() const { return clipped(); }  // NOLINT: a text field reads as its text
  bool empty() const { return clipped().empty(); }

  // The raw bytes, for the few operations that work on the declared length in place.
  std::span<char, N> span() { return data_; }
  std::span<const char, N> span() const { return data_; }

  template <std::size_t M>
  bool operator==(const FixedText<M>& other) const { return clipped() == other.clipped(); }
  bool operator==(std::string_view other) const { return clipped() == clip(other); }
  template <std::size_t M>
  std::strong_ordering operator<=>(const FixedText<M>& other) const { return clipped() <=> other.clipped(); }
  std::strong_ordering operator<=>(std::string_view other) const { return clipped() <=> clip(other); }

 private:
  std::array<char, N> data_{};
};

template <std::size_t N>
class FixedBytes {
  static_assert(N > 0, "a byte field holds at least one byte");

 public:
  constexpr FixedBytes() = default;
  explicit FixedBytes(std::string_view bytes) { assign(bytes); }

  // Copies the bytes as they are; a shorter source leaves zero bytes after it.
  void assign(std::string_view bytes) {
    const std::size_t n = std::min(bytes.size(), N);
    std::copy_n(bytes.begin(), n, data_.begin());
    std::fill(data_.begin() + static_cast<std::ptrdiff_t>(n), data_.end(), '\0');
  }
  void clear() { data_.fill('\0'); }

  static constexpr std::size_t size() { return N; }
  std::string_view view() const { return {data_.data(), N}; }
  std::span<char, N> span() { return data_; }
  std::span<const char, N> span() const { return data_; }
  // True while every byte is zero: the empty value of a packed field.
  bool zero() const { return std::all_of(data_.begin(), data_.end(), [](char b) { return b == '\0'; }); }

  bool operator==(const FixedBytes& other) const = default;
  auto operator<=>(const FixedBytes& other) const = default;

 private:
  std::array<char, N> data_{};
};

// True for the text field types; generic code over records tells text from bytes by it.
template <class T>
inline constexpr bool kIsFixedText = false;
template <std::size_t N>
inline constexpr bool kIsFixedText<FixedText<N>> = true;

}  // namespace corvane
