// The Wizards module dr; this header is the module's interface to the others.
#pragma once

#include "modules/common/glob.h"
#include "modules/common/lifecycle.h"

namespace corvane {

// ---- The module's global block
struct DrGlob {
  CORVANE_SETTING_FIELDS(dr)
};
extern DrGlob dr_glob;

}  // namespace corvane
