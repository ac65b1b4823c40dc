// The Access Security module as; this header is the module's interface to the others.
#pragma once

#include "modules/common/glob.h"
#include "modules/common/lifecycle.h"

namespace corvane {

// ---- The module's global block
struct AsGlob {
  CORVANE_SETTING_FIELDS(as)
};
extern AsGlob as_glob;

}  // namespace corvane
