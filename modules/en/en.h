// The Enquiries module en; this header is the module's interface to the others.
#pragma once

#include "modules/common/glob.h"
#include "modules/common/lifecycle.h"

namespace corvane {

// ---- The module's global block
struct EnGlob {
  CORVANE_SETTING_FIELDS(en)
};
extern EnGlob en_glob;

}  // namespace corvane
