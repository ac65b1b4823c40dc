// The Works Orders module's global block, with its settings from the catalogue; only
// code that reads or writes the block includes it.
#pragma once

#include "module_settings/wo.def"
#include "modules/common/glob.h"

namespace corvane {

struct WoGlob {
  CORVANE_SETTING_FIELDS(wo)
};
extern WoGlob wo_glob;

}  // namespace corvane
