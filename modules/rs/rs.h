// The Resources module rs; this header is the module's interface to the others.
#pragma once

#include "modules/common/glob.h"
#include "modules/common/lifecycle.h"

namespace corvane {

// ---- The module's global block
struct RsGlob {
  CORVANE_SETTING_FIELDS(rs)
};
extern RsGlob rs_glob;

}  // namespace corvane
