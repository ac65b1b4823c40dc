// The settings part of the modules' global blocks, expanded from the settings
// catalogue: a module's block declares CORVANE_SETTING_FIELDS(xx), one field per
// setting, named like the setting and holding its packed value, in setting order.
// Each field starts with its catalogue initial value, so code that reads a setting
// before any defaults are loaded sees the catalogue's value. The initialisers are
// constant expressions and the blocks are defined constinit: the values are in
// place before any code runs, whatever the order of static initialisation.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "module_settings/types.def"
#include "runtime/core/fixed_text.h"
#include "runtime/core/text.h"

namespace corvane::setting_types {
#define CORVANE_SETTING_TYPE_ALIAS(name, number, type) using name = type;
CORVANE_SETTING_TYPES(CORVANE_SETTING_TYPE_ALIAS)
#undef CORVANE_SETTING_TYPE_ALIAS
}  // namespace corvane::setting_types

namespace corvane::setting_type_numbers {
#define CORVANE_SETTING_TYPE_NUMBER(name, number, type) inline constexpr int16_t name = number;
CORVANE_SETTING_TYPES(CORVANE_SETTING_TYPE_NUMBER)
#undef CORVANE_SETTING_TYPE_NUMBER
}  // namespace corvane::setting_type_numbers

namespace corvane {

namespace setting_initial {

// The value of a plain number (an optional sign, digits, at most one point); 0
// for any other text.
constexpr double plainNumber(std::string_view text) {
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++i;
  if (i == text.size()) return 0;
  double value = 0;
  double scale = 0;  // 0 before the point, then the weight of the next digit
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && scale == 0) {
      scale = 0.1;
    } else if (c >= '0' && c <= '9') {
      if (scale == 0) {
        value = value * 10 + (c - '0');
      } else {
        value += (c - '0') * scale;
        scale /= 10;
      }
    } else {
      return 0;
    }
  }
  return negative ? -value : value;
}

// A colour: "None" is -1, a hexadecimal value ends in "h" ("000808080h").
constexpr double colour(std::string_view text) {
  if (equalsFolded(text, "None")) return -1;
  if (text.size() < 2 || upperChar(text.back()) != 'H') return plainNumber(text);
  double value = 0;
  for (const char c : text.substr(0, text.size() - 1)) {
    const char u = upperChar(c);
    if (u >= '0' && u <= '9') value = value * 16 + (u - '0');
    else if (u >= 'A' && u <= 'F') value = value * 16 + (u - 'A' + 10);
    else return 0;
  }
  return value;
}

// A flag reads "Yes", "On" or "True" as 1 and "No", "Off" or "False" as 0.
constexpr double flag(std::string_view text) {
  for (const std::string_view on : {"Yes", "On", "True"})
    if (equalsFolded(text, on)) return 1;
  return plainNumber(text);
}

}  // namespace setting_initial

// The packed value a setting's field starts with, read from its catalogue
// initial text: texts as they are, numbers, flags and colours by their value.
// Values that only the logical type system can read (codes, layouts, dates,
// clocks, measures) start at 0 until the defaults are loaded.
template <class T>
constexpr T settingInitial(int16_t logicalType, std::string_view initial) {
  if constexpr (kIsFixedText<T>) {
    return T(initial);
  } else if constexpr (std::is_arithmetic_v<T>) {
    const std::string_view text = trim(initial);
    if (logicalType == setting_type_numbers::Flag || logicalType == setting_type_numbers::FlagAsk)
      return static_cast<T>(setting_initial::flag(text));
    if (logicalType == setting_type_numbers::Colour) return static_cast<T>(setting_initial::colour(text));
    return static_cast<T>(setting_initial::plainNumber(text));
  } else {
    return T{};
  }
}

}  // namespace corvane

// Each field starts with the catalogue's initial value; blank numbers are 0,
// blank texts all blanks, byte values zero bytes.
#define CORVANE_SETTING_FIELD(module, name, type, code, initial, fill) \
  ::corvane::setting_types::type name =                                  \
      ::corvane::settingInitial<::corvane::setting_types::type>(::corvane::setting_type_numbers::type, initial);
#define CORVANE_SETTING_FIELDS(xx) CORVANE_SETTINGS_##xx(CORVANE_SETTING_FIELD)
