// The Scheduler module xp; this header is the module's interface to the others.
#pragma once

#include "modules/common/glob.h"
#include "modules/common/lifecycle.h"

namespace corvane {

// ---- The module's global block
struct XpGlob {
  CORVANE_SETTING_FIELDS(xp)
};
extern XpGlob xp_glob;

}  // namespace corvane
