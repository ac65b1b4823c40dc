// The Materials Catalogue module's global block, with its settings from the catalogue; only
// code that reads or writes the block includes it.
#pragma once

#include "module_settings/mc.def"
#include "modules/common/glob.h"

namespace corvane {

struct McGlob {
  CORVANE_SETTING_FIELDS(mc)
};
extern McGlob mc_glob;

}  // namespace corvane
