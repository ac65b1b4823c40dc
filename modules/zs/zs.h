// The Browse System module zs: the window-handler class that every window runs
// through, and the browse settings. This header is the module's interface to
// the others.
#pragma once

#include "modules/common/glob.h"
#include "modules/common/lifecycle.h"
#include "modules/zs/window_handler.h"

namespace corvane {

// ---- The module's global block: the nine browse settings, which the window
// handler, the browse engine and the prints read as plain globals.
struct ZsGlob {
  CORVANE_SETTING_FIELDS(zs)
};
extern ZsGlob zs_glob;

}  // namespace corvane
