// The Logical Type System module zv; this header is the module's interface to the others.
#pragma once

#include <cstdint>
#include <string>

#include "modules/common/glob.h"
#include "modules/common/lifecycle.h"

namespace corvane {

// ---- The module's global block
struct ZvGlob {
  CORVANE_SETTING_FIELDS(zv)
};
extern ZvGlob zv_glob;

// ---- Logical types
// The name of logical type Type ("Flag" for 51). Stand-in: knows the types that
// settings use; empty for the others.
std::string ZVTYPENAME(int16_t type);

}  // namespace corvane
