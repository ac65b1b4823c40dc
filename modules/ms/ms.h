// The Materials Stock module ms; this header is the module's interface to the others.
#pragma once

#include "modules/common/glob.h"
#include "modules/common/lifecycle.h"

namespace corvane {

// ---- The module's global block
struct MsGlob {
  CORVANE_SETTING_FIELDS(ms)
};
extern MsGlob ms_glob;

}  // namespace corvane
