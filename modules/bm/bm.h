// The Menu System module bm; this header is the module's interface to the others.
#pragma once

#include "modules/common/glob.h"
#include "modules/common/lifecycle.h"

namespace corvane {

// ---- The module's global block
struct BmGlob {
  CORVANE_SETTING_FIELDS(bm)
};
extern BmGlob bm_glob;

}  // namespace corvane
