// A reference to a caller's variable of any simple kind (a BYTE, SHORT, LONG or
// REAL number, a fixed-length text, a fixed-size group of bytes, or a string of
// its own length), carrying its kind and size, through which typed-value
// services read the value and write it back. A reference made over a constant
// or a temporary (a literal handed to a message template) reads only: writes to
// it are ignored. A default-made reference stands for an argument left out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "runtime/core/fixed_text.h"

namespace corvane {

enum class ValueKind : uint8_t {
  None,    // no variable: an argument left out
  Byte,    // unsigned 8-bit
  Short,   // signed 16-bit
  Long,    // signed 32-bit
  Real,    // IEEE 754 double
  Text,    // a fixed-length text, blank padded
  Group,   // a fixed-size group of bytes, taken whole
  String,  // a std::string: a text as long as what it holds
};

// Group structs (records' groups, MEASURE, ...) say so with kGroup.
template <class T>
concept GroupVariable = requires { T::kGroup; } && std::is_standard_layout_v<T>;

class ValueRef {
 public:
  ValueRef() = default;
  ValueRef(uint8_t& v) : ValueRef(ValueKind::Byte, &v, 1, true) {}    // NOLINT: a variable passes as itself
  ValueRef(int16_t& v) : ValueRef(ValueKind::Short, &v, 2, true) {}   // NOLINT
  ValueRef(int32_t& v) : ValueRef(ValueKind::Long, &v, 4, true) {}    // NOLINT
  ValueRef(double& v) : ValueRef(ValueKind::Real, &v, 8, true) {}     // NOLINT
  ValueRef(std::string& v) : ValueRef(ValueKind::String, &v, 0, true) {}  // NOLINT
  template <std::size_t N>
  ValueRef(FixedText<N>& v) : ValueRef(ValueKind::Text, v.span().data(), N, true) {}  // NOLINT
  template <std::size_t N>
  ValueRef(FixedBytes<N>& v) : ValueRef(ValueKind::Group, v.span().data(), N, true) {}  // NOLINT
  template <GroupVariable G>
  ValueRef(G& v) : ValueRef(ValueKind::Group, &v, sizeof(G), true) {}  // NOLINT

  // Read-only references.
  ValueRef(const uint8_t& v) : ValueRef(ValueKind::Byte, &v, 1) {}    // NOLINT
  ValueRef(const int16_t& v) : ValueRef(ValueKind::Short, &v, 2) {}   // NOLINT
  ValueRef(const int32_t& v) : ValueRef(ValueKind::Long, &v, 4) {}    // NOLINT
  ValueRef(const double& v) : ValueRef(ValueKind::Real, &v, 8) {}     // NOLINT
  ValueRef(const std::string& v) : ValueRef(ValueKind::Text, v.data(), v.size()) {}  // NOLINT
  ValueRef(std::string_view v) : ValueRef(ValueKind::Text, v.data(), v.size()) {}    // NOLINT
  ValueRef(const char* v) : ValueRef(std::string_view(v)) {}                         // NOLINT
  template <std::size_t N>
  ValueRef(const FixedText<N>& v) : ValueRef(ValueKind::Text, v.span().data(), N) {}  // NOLINT
  template <std::size_t N>
  ValueRef(const FixedBytes<N>& v) : ValueRef(ValueKind::Group, v.span().data(), N) {}  // NOLINT
  template <GroupVariable G>
  ValueRef(const G& v) : ValueRef(ValueKind::Group, &v, sizeof(G)) {}  // NOLINT

  // A group over bytes held elsewhere (a packed value handed on as a value):
  // read-only over a view, written through over a buffer.
  static ValueRef bytes(std::string_view b) { return ValueRef(ValueKind::Group, b.data(), b.size()); }
  static ValueRef buffer(std::span<char> b) { return ValueRef(ValueKind::Group, b.data(), b.size(), true); }

  ValueKind kind() const { return kind_; }
  bool given() const { return kind_ != ValueKind::None; }
  bool isNumber() const;
  // The variable's size in bytes (a string's: its length).
  std::size_t size() const;

  // The value read as a number (a text by its digits), as text (a number as its
  // decimal text; a text or group as all its bytes, trailing blanks included),
  // and as the bytes of its storage (a number's little-endian bytes).
  double real() const;
  std::string text() const;
  std::string_view storage() const;

  // Assignments convert to the variable's kind as an ordinary assignment does:
  // a real to a whole-number variable rounds half away from zero and keeps the
  // low-order bytes; a number to a text becomes its decimal text; a text to a
  // number is read as a number; a text to a fixed text or group overlays it from
  // the first byte, padded with blanks or cut; a string takes the text without
  // its trailing blanks.
  void setInteger(int64_t value) const;
  void setReal(double value) const;
  void setText(std::string_view value) const;

 private:
  ValueRef(ValueKind kind, const void* data, std::size_t size, bool writable = false)
      : kind_(kind), data_(const_cast<void*>(data)), size_(size), writable_(writable) {}

  ValueKind kind_ = ValueKind::None;
  void* data_ = nullptr;  // written only when writable_
  std::size_t size_ = 0;
  bool writable_ = false;
};

// The number whose native bytes stand at At in Bytes (a packed value); bytes
// the text lacks count as blanks, as they do in a packed value.
template <class T>
T bytesAsNumber(std::string_view bytes, std::size_t at) {
  char raw[sizeof(T)];
  for (std::size_t i = 0; i < sizeof raw; ++i) raw[i] = at + i < bytes.size() ? bytes[at + i] : ' ';
  T value;
  std::memcpy(&value, raw, sizeof value);
  return value;
}

// A real rounded half away from zero to a whole number, reduced to its low-order
// 64 bits as two's complement; NaN and infinities give 0. Never undefined, for
// any real.
int64_t wholeNumberBits(double value);

}  // namespace corvane
