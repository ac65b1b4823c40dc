// The Thread Management module zt; this header is the module's interface to the others.
#pragma once

#include "modules/common/glob.h"
#include "modules/common/lifecycle.h"

namespace corvane {

// ---- The module's global block
struct ZtGlob {
  CORVANE_SETTING_FIELDS(zt)
};
extern ZtGlob zt_glob;

}  // namespace corvane
