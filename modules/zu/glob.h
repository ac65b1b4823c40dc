// The Upgrade System module's global block, with its settings from the catalogue; only
// code that reads or writes the block includes it.
#pragma once

#include <cstdint>

#include "module_settings/zu.def"
#include "modules/common/glob.h"

namespace corvane {

struct ZuGlob {
  // An upgrade is running: the live data set is being preserved or restored.
  // Stand-in: no upgrade runs yet, so nothing sets it.
  uint8_t ZUUPGRADEINPROGRESS = 0;
  CORVANE_SETTING_FIELDS(zu)
};
extern ZuGlob zu_glob;

}  // namespace corvane
