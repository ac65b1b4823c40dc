// The Logical Type System module zv; this header is the module's interface to the others.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "modules/common/lifecycle.h"

namespace corvane {

// ---- Display texts of typed values
inline constexpr int16_t kMeasureLType = 150;  // a MEASURE: unit LONG, then a REAL amount

// Sets Text to the display text of Value (its bytes) of logical type Type;
// ShortForm asks for the value's code alone. Answers 1 when Text was made.
// Stand-in: a measure shows as its amount and "#" with its unit's number; other
// types make no text, until the logical types arrive.
uint8_t ZVFORMAT(int16_t type, std::string_view value, std::string& text, uint8_t shortForm = 0);

}  // namespace corvane
