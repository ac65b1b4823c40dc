// The Materials Catalogue module mc; this header is the module's interface to the others.
#pragma once

#include "modules/common/glob.h"
#include "modules/common/lifecycle.h"

namespace corvane {

// ---- The module's global block
struct McGlob {
  CORVANE_SETTING_FIELDS(mc)
};
extern McGlob mc_glob;

}  // namespace corvane
