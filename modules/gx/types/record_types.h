// The members of gx's types whose values are records of its generic tables:
// GHeader (a gxh record number, written as the header's name) and GLine (a
// gxl record number, written as its header's name, a comma and its number).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/core/logical_type_numbers.h"
#include "runtime/core/value_ref.h"

namespace corvane {

// The five members of GHeader and GLine but the editor, for gx's module object.
class GxRecordTypes {
 public:
  static bool owns(int16_t type) { return type == kTypeGHeader || type == kTypeGLine; }
  static uint8_t deformat(int16_t type, std::string& text, ValueRef value);
  static uint8_t getInfo(int16_t type, ValueRef value, std::string* text, std::string* info);
  static std::string makePacked(int16_t type, std::string_view symbols);
  static std::string makeSymbols(int16_t type, ValueRef value);
};

}  // namespace corvane
