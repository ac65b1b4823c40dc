// The Scheduler module's global block, with its settings from the catalogue; only
// code that reads or writes the block includes it.
#pragma once

#include "module_settings/xp.def"
#include "modules/common/glob.h"

namespace corvane {

struct XpGlob {
  CORVANE_SETTING_FIELDS(xp)
};
extern XpGlob xp_glob;

}  // namespace corvane
