// The Notes and Messages module nm; this header is the module's interface to the others.
#pragma once

#include "modules/common/glob.h"
#include "modules/common/lifecycle.h"

namespace corvane {

// ---- The module's global block
struct NmGlob {
  CORVANE_SETTING_FIELDS(nm)
};
extern NmGlob nm_glob;

}  // namespace corvane
