// The Debug System module zd; this header is the module's interface to the others.
#pragma once

#include "modules/common/glob.h"
#include "modules/common/lifecycle.h"

namespace corvane {

// ---- The module's global block
struct ZdGlob {
  CORVANE_SETTING_FIELDS(zd)
};
extern ZdGlob zd_glob;

}  // namespace corvane
