// The Coding Schemes module kd; this header is the module's interface to the others.
#pragma once

#include "modules/common/glob.h"
#include "modules/common/lifecycle.h"

namespace corvane {

// ---- The module's global block
struct KdGlob {
  CORVANE_SETTING_FIELDS(kd)
};
extern KdGlob kd_glob;

}  // namespace corvane
