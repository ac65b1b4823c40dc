// The Wizards module's global block, with its settings from the catalogue; only
// code that reads or writes the block includes it.
#pragma once

#include "module_settings/dr.def"
#include "modules/common/glob.h"

namespace corvane {

struct DrGlob {
  CORVANE_SETTING_FIELDS(dr)
};
extern DrGlob dr_glob;

}  // namespace corvane
