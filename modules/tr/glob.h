// The Transaction System module's global block, with its settings from the catalogue; only
// code that reads or writes the block includes it.
#pragma once

#include "module_settings/tr.def"
#include "modules/common/glob.h"

namespace corvane {

struct TrGlob {
  CORVANE_SETTING_FIELDS(tr)
};
extern TrGlob tr_glob;

}  // namespace corvane
