// The members of gx's plain logical types (dates, clocks, numbers, flags, texts,
// pictures, colours and file names): how their values are shown, read, written
// as symbols and packed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/core/value_ref.h"

namespace corvane {

// True for the types whose members are built here; the others keep the base members.
bool gxIsPlainType(int16_t type);

// The members, for gx's module object.
uint8_t gxPlainDeformat(int16_t type, std::string& text, ValueRef value);
uint8_t gxPlainGetInfo(int16_t type, ValueRef value, std::string* text, std::string* info);
std::string gxPlainMakePacked(int16_t type, std::string_view symbols);
std::string gxPlainMakeSymbols(int16_t type, ValueRef value);

// A colour typed in hexadecimal ("00FF00H" is 65280); blank is 0.
int32_t GXDEFORMATCOLOURHEX(std::string_view text);
// "0", the eight hexadecimal digits of the value and "h".
std::string GXHEX8(int32_t value);

}  // namespace corvane
