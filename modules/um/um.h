// The Units of Measure module um; this header is the module's interface to the others.
#pragma once

#include "modules/common/glob.h"
#include "modules/common/lifecycle.h"

namespace corvane {

// ---- The module's global block
struct UmGlob {
  CORVANE_SETTING_FIELDS(um)
};
extern UmGlob um_glob;

}  // namespace corvane
