// The Materials Stock module's global block, with its settings from the catalogue; only
// code that reads or writes the block includes it.
#pragma once

#include "module_settings/ms.def"
#include "modules/common/glob.h"

namespace corvane {

struct MsGlob {
  CORVANE_SETTING_FIELDS(ms)
};
extern MsGlob ms_glob;

}  // namespace corvane
