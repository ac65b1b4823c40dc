// The Browse System module zs; this header is the module's interface to the others.
#pragma once

#include "modules/common/glob.h"
#include "modules/common/lifecycle.h"

namespace corvane {

// ---- The module's global block
struct ZsGlob {
  CORVANE_SETTING_FIELDS(zs)
};
extern ZsGlob zs_glob;

}  // namespace corvane
