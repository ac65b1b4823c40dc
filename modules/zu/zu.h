// The Upgrade System module zu; this header is the module's interface to the others.
#pragma once

#include "modules/common/glob.h"
#include "modules/common/lifecycle.h"

namespace corvane {

// ---- The module's global block
struct ZuGlob {
  CORVANE_SETTING_FIELDS(zu)
};
extern ZuGlob zu_glob;

}  // namespace corvane
