// Numbers of record images: PackedNumber<T> holds the bytes of a T with an
// alignment of 1, so a record struct lays its fields out one after the other as
// the table declares them (a LONG at offset 57 is fine) without a packing pragma,
// and no reference to a misaligned integer can be formed. It reads and writes as
// a T by copying the bytes (std::bit_cast, the constexpr form of memcpy). A new
// one is zero bytes, the value 0, so a value-initialised record stays cleared.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <type_traits>

namespace corvane {

template <class T>
class PackedNumber {
  static_assert(std::is_arithmetic_v<T>, "a packed number holds an integer or a floating-point value");

 public:
  using value_type = T;

  constexpr PackedNumber() = default;
  constexpr PackedNumber(T value) : bytes_(std::bit_cast<Bytes>(value)) {}  // NOLINT: a field takes a value as its type does

  constexpr T value() const { return std::bit_cast<T>(bytes_); }
  constexpr operator T() const { return value(); }  // NOLINT: a field reads as its value
  constexpr PackedNumber& operator=(T value) {
    bytes_ = std::bit_cast<Bytes>(value);
    return *this;
  }

  // Compound assignment as on the plain type; the result is converted back to T.
  template <class U>
  constexpr PackedNumber& operator+=(U other) { return *this = static_cast<T>(value() + other); }
  template <class U>
  constexpr PackedNumber& operator-=(U other) { return *this = static_cast<T>(value() - other); }
  template <class U>
  constexpr PackedNumber& operator*=(U other) { return *this = static_cast<T>(value() * other); }
  template <class U>
  constexpr PackedNumber& operator/=(U other) { return *this = static_cast<T>(value() / other); }
  template <class U>
    requires std::is_integral_v<T>
  constexpr PackedNumber& operator%=(U other) { return *this = static_cast<T>(value() % other); }
  template <class U>
    requires std::is_integral_v<T>
  constexpr PackedNumber& operator|=(U other) { return *this = static_cast<T>(value() | other); }
  template <class U>
    requires std::is_integral_v<T>
  constexpr PackedNumber& operator&=(U other) { return *this = static_cast<T>(value() & other); }
  template <class U>
    requires std::is_integral_v<T>
  constexpr PackedNumber& operator^=(U other) { return *this = static_cast<T>(value() ^ other); }
  constexpr PackedNumber& operator++() { return *this += 1; }
  constexpr PackedNumber& operator--() { return *this -= 1; }
  constexpr T operator++(int) {
    const T old = value();
    *this += 1;
    return old;
  }
  constexpr T operator--(int) {
    const T old = value();
    *this -= 1;
    return old;
  }

 private:
  using Bytes = std::array<std::byte, sizeof(T)>;
  Bytes bytes_{};
};

}  // namespace corvane
