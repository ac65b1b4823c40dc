// The Help System module's global block, with its settings from the catalogue; only
// code that reads or writes the block includes it.
#pragma once

#include "module_settings/hl.def"
#include "modules/common/glob.h"

namespace corvane {

struct HlGlob {
  CORVANE_SETTING_FIELDS(hl)
};
extern HlGlob hl_glob;

}  // namespace corvane
