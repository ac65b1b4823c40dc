// The Logical Type System module zv; this header is the module's interface to the others.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "modules/common/glob.h"
#include "modules/common/lifecycle.h"
#include "modules/zv/catalogue.h"
#include "modules/zv/packed_values.h"
#include "modules/zv/type_dispatch.h"
#include "runtime/core/value_ref.h"

namespace corvane {

// ---- The module's global block
struct ZvGlob {
  CORVANE_SETTING_FIELDS(zv)
};
extern ZvGlob zv_glob;

// ---- Display texts (stand-in until the format cache and the long names arrive)
// The display text of a typed value; Short asks for its code alone. Stand-in: a
// value shows as its plain text, a measure as its amount and "#" with its
// unit's number.
bool ZVFORMAT(int16_t type, ValueRef value, std::string& text, bool shortForm);
// The display text of a packed value: ZVFORMAT of the value it holds.
bool ZVPACKEDFORMAT(int16_t type, std::string_view packed, std::string& text, bool flag);

}  // namespace corvane
