// The Sales Dispatching module's global block, with its settings from the catalogue; only
// code that reads or writes the block includes it.
#pragma once

#include "module_settings/sd.def"
#include "modules/common/glob.h"

namespace corvane {

struct SdGlob {
  CORVANE_SETTING_FIELDS(sd)
};
extern SdGlob sd_glob;

}  // namespace corvane
