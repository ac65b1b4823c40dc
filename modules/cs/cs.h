// The Customers and Suppliers module cs; this header is the module's interface to the others.
#pragma once

#include "modules/common/glob.h"
#include "modules/common/lifecycle.h"

namespace corvane {

// ---- The module's global block
struct CsGlob {
  CORVANE_SETTING_FIELDS(cs)
};
extern CsGlob cs_glob;

}  // namespace corvane
