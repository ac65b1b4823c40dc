// The Failure Reporting module fr; this header is the module's interface to the others.
#pragma once

#include "modules/common/glob.h"
#include "modules/common/lifecycle.h"

namespace corvane {

// ---- The module's global block
struct FrGlob {
  CORVANE_SETTING_FIELDS(fr)
};
extern FrGlob fr_glob;

}  // namespace corvane
