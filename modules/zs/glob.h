// The Browse System module's global block, with its settings from the catalogue; only
// code that reads or writes the block includes it.
#pragma once

#include "module_settings/zs.def"
#include "modules/common/glob.h"

namespace corvane {

// The nine browse settings, which the window handler, the browse engine and the
// prints read as plain globals.
struct ZsGlob {
  CORVANE_SETTING_FIELDS(zs)
};
extern ZsGlob zs_glob;

}  // namespace corvane
