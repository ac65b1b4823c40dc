// The Reporting module op; this header is the module's interface to the others.
#pragma once

#include "modules/common/glob.h"
#include "modules/common/lifecycle.h"

namespace corvane {

// ---- The module's global block
struct OpGlob {
  CORVANE_SETTING_FIELDS(op)
};
extern OpGlob op_glob;

}  // namespace corvane
