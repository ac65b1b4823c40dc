// The Purchase Orders module po; this header is the module's interface to the others.
#pragma once

#include "modules/common/glob.h"
#include "modules/common/lifecycle.h"

namespace corvane {

// ---- The module's global block
struct PoGlob {
  CORVANE_SETTING_FIELDS(po)
};
extern PoGlob po_glob;

}  // namespace corvane
