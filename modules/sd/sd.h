// The Sales Dispatching module sd; this header is the module's interface to the others.
#pragma once

#include "modules/common/glob.h"
#include "modules/common/lifecycle.h"

namespace corvane {

// ---- The module's global block
struct SdGlob {
  CORVANE_SETTING_FIELDS(sd)
};
extern SdGlob sd_glob;

}  // namespace corvane
