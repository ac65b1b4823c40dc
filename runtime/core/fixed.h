// The two fixed-size field types of records and global blocks: FixedText<n>, a
// text of n bytes of UTF-8 padded with blanks, and FixedBytes<n>, n bytes kept
// exactly as given (write marks, measures, packed values).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace corvane {

// The length of the longest prefix of Text, at most Limit bytes, that does not
// end inside a UTF-8 character.
inline std::size_t utf8Prefix(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  std::size_t end = limit;
  // Step back over continuation bytes (10xxxxxx) to the start of the cut character.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return end;
}

// The text without its trailing blanks.
inline std::string_view trimRight(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

// The text without its leading blanks.
inline std::string_view trimLeft(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string_view{} : text.substr(start);
}

// A text field of N bytes: blank-padded to N, never cut inside a character;
// two texts compare equal when they differ only in trailing blanks. A new one
// is all blanks, so a value-initialised record (Record{}) is a cleared record.
template <std::size_t N>
struct FixedText {
  static_assert(N > 0);
  std::array<char, N> bytes;

  constexpr FixedText() { bytes.fill(' '); }
  FixedText(std::string_view text) { assign(text); }  // NOLINT: converts like the system's strings

  static constexpr std::size_t size() { return N; }

  void assign(std::string_view text) {
    const std::size_t used = utf8Prefix(text, N);
    std::memcpy(bytes.data(), text.data(), used);
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(used), bytes.end(), ' ');
  }
  FixedText& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  void clear() { bytes.fill(' '); }

  // The whole field, blanks included.
  std::string_view view() const { return {bytes.data(), N}; }
  // The value without its trailing blanks.
  std::string_view text() const { return trimRight(view()); }
  std::string str() const { return std::string(text()); }
  bool blank() const { return text().empty(); }

  friend bool operator==(const FixedText& a, const FixedText& b) { return a.text() == b.text(); }
  friend bool operator==(const FixedText& a, std::string_view b) { return a.text() == trimRight(b); }
  friend auto operator<=>(const FixedText& a, const FixedText& b) { return a.text() <=> b.text(); }
};

// A byte field of N bytes: copied whole, never trimmed, padded or folded.
template <std::size_t N>
struct FixedBytes {
  static_assert(N > 0);
  std::array<std::byte, N> bytes{};

  static constexpr std::size_t size() { return N; }

  // Takes the first N bytes of Data; a shorter Data leaves the rest zero.
  void assign(std::span<const std::byte> data) {
    bytes.fill(std::byte{0});
    std::memcpy(bytes.data(), data.data(), std::min(N, data.size()));
  }
  void clear() { bytes.fill(std::byte{0}); }
  std::span<const std::byte, N> view() const { return bytes; }
  bool zero() const {
    return std::all_of(bytes.begin(), bytes.end(), [](std::byte b) { return b == std::byte{0}; });
  }

  friend bool operator==(const FixedBytes&, const FixedBytes&) = default;
};

}  // namespace corvane
