// The Works Orders module wo; this header is the module's interface to the others.
#pragma once

#include "modules/common/glob.h"
#include "modules/common/lifecycle.h"

namespace corvane {

// ---- The module's global block
struct WoGlob {
  CORVANE_SETTING_FIELDS(wo)
};
extern WoGlob wo_glob;

}  // namespace corvane
