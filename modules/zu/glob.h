// The Upgrade System module's global block, with its settings from the catalogue; only
// code that reads or writes the block includes it.
#pragma once

#include "module_settings/zu.def"
#include "modules/common/glob.h"

namespace corvane {

struct ZuGlob {
  CORVANE_SETTING_FIELDS(zu)
};
extern ZuGlob zu_glob;

}  // namespace corvane
