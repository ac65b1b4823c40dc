// The Help System module hl; this header is the module's interface to the others.
#pragma once

#include "modules/common/glob.h"
#include "modules/common/lifecycle.h"
#include "modules/hl/help.h"

namespace corvane {

// ---- The module's global block
struct HlGlob {
  CORVANE_SETTING_FIELDS(hl)
};
extern HlGlob hl_glob;

}  // namespace corvane
