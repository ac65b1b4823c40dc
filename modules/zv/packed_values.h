// Packed typed values: the one byte layout in which a value of any logical type
// is held in a fixed-length byte string (settings, thread messages, menu and
// procedure parameters, generic fields), and the sameness and emptiness of
// values, native and packed. A packed value is bytes: copied whole, never cut
// inside, trimmed or folded as text.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "runtime/core/value_ref.h"

namespace corvane {

// The packed length that holds the whole packed value of every type of size up
// to 64: thread messages, procedure and menu parameters, most settings.
inline constexpr std::size_t kPackedSize = 64;

// ---- Packing
// Writes the packed form of Value into Packed (its whole length: blanks behind
// the form, the form cut at its end). Types outside 1 to 172 change nothing.
void ZVPACK(int16_t type, ValueRef value, std::span<char> packed);
// Assigns the value that Packed holds to Value; Packed does not change. Bytes
// that a number lacks count as blanks. Types outside 1 to 172 change nothing.
void ZVUNPACK(int16_t type, std::string_view packed, ValueRef value);

// ---- Sameness and emptiness (outside 1 to 172: never the same, always empty)
uint8_t ZVISSAME(int16_t type, ValueRef value1, ValueRef value2);
uint8_t ZVPACKEDISSAME(int16_t type, std::string_view packed1, std::string_view packed2);
uint8_t ZVISEMPTY(int16_t type, ValueRef value);
uint8_t ZVPACKEDISEMPTY(int16_t type, std::string_view packed);

}  // namespace corvane
