// The Sales Orders module so; this header is the module's interface to the others.
#pragma once

#include "modules/common/glob.h"
#include "modules/common/lifecycle.h"

namespace corvane {

// ---- The module's global block
struct SoGlob {
  CORVANE_SETTING_FIELDS(so)
};
extern SoGlob so_glob;

}  // namespace corvane
