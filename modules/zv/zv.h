// The Logical Type System module zv; this header is the module's interface to the others.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "modules/common/lifecycle.h"
#include "modules/zv/logical_types.h"
#include "runtime/core/any_value.h"

namespace corvane {

// ---- Typed values (stand-in: plain texts until the logical types arrive)
inline constexpr int16_t kMeasureLType = 150;  // a MEASURE: unit LONG, then a REAL amount

// The display text of a typed value; Short asks for its code alone. A measure
// (its 12 bytes as text) shows as its amount and "#" with its unit's number.
bool ZVFORMAT(int16_t type, const AnyValue& value, std::string& text, bool shortForm);
// The display text of a packed value.
bool ZVPACKEDFORMAT(int16_t type, std::string_view packed, std::string& text, bool flag);
// The number of the type whose 8-character name equals the first 8 characters
// of Name (compared in upper case); 0 when none.
int16_t ZVTYPENUMBER(std::string_view name);

}  // namespace corvane
