// A value of any simple type, passed where a procedure takes "any typed value"
// (message templates, typed parameters): nothing, a whole number, a real or a
// text (which may hold bytes, such as a packed measure).
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "runtime/core/text.h"

namespace corvane {

class AnyValue {
 public:
  AnyValue() = default;  // nothing: an argument left out
  template <class T>
    requires std::is_integral_v<T>
  AnyValue(T v) : value_(static_cast<int64_t>(v)) {}  // NOLINT: values convert as the Parts pass them
  AnyValue(double v) : value_(v) {}                    // NOLINT
  AnyValue(std::string_view v) : value_(std::string(v)) {}  // NOLINT
  AnyValue(const char* v) : value_(std::string(v)) {}       // NOLINT
  AnyValue(std::string v) : value_(std::move(v)) {}         // NOLINT

  bool given() const { return !std::holds_alternative<std::monostate>(value_); }
  bool isText() const { return std::holds_alternative<std::string>(value_); }

  // The value read as a number (a text is converted), as a whole number
  // (rounded) and as text (a number in its plain form, without trailing blanks
  // for a text).
  double toReal() const {
    if (const auto* i = std::get_if<int64_t>(&value_)) return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&value_)) return *d;
    if (const auto* s = std::get_if<std::string>(&value_)) return toNumber(*s);
    return 0;
  }
  int64_t toInteger() const {
    if (const auto* i = std::get_if<int64_t>(&value_)) return *i;
    return std::llround(toReal());
  }
  std::string toText() const {
    if (const auto* s = std::get_if<std::string>(&value_)) return std::string(clip(*s));
    if (const auto* i = std::get_if<int64_t>(&value_)) return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&value_)) return numberToText(*d);
    return {};
  }
  // The text as held, trailing blanks and bytes included.
  const std::string* rawText() const { return std::get_if<std::string>(&value_); }

 private:
  std::variant<std::monostate, int64_t, double, std::string> value_;
};

}  // namespace corvane
