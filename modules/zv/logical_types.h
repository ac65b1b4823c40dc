// Typed values: packing into the 64-character form that messages carry, type
// names, display texts. Stand-in: a value travels as its own text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

inline constexpr std::size_t kPackedSize = 64;

// The packed form of a value of logical type Type (cut to 64 characters).
std::string ZVPACK(int16_t type, std::string_view value);
// The value a packed form holds.
std::string ZVUNPACK(int16_t type, std::string_view packed);
// The short name of a logical type ("Str" for 54, "Int" for 46, "Flag" for 51);
// empty for a type that no setting uses.
std::string ZVTYPENAME(int16_t type);

}  // namespace corvane
