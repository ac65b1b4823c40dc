// The Menu System module's global block, with its settings from the catalogue; only
// code that reads or writes the block includes it.
#pragma once

#include "module_settings/bm.def"
#include "modules/common/glob.h"

namespace corvane {

struct BmGlob {
  CORVANE_SETTING_FIELDS(bm)
};
extern BmGlob bm_glob;

}  // namespace corvane
