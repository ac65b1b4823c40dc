// The Upgrade System module's global block, with its settings from the catalogue; only
// code that reads or writes the block includes it.
#pragma once

#include <cstdint>

#include "module_settings/zu.def"
#include "modules/common/glob.h"

namespace corvane {

struct ZuGlob {
  uint8_t ZUUPGRADEINPROGRESS = 0;  // set while an upgrade runs: tables written are preserved first
  CORVANE_SETTING_FIELDS(zu)
};
extern ZuGlob zu_glob;

}  // namespace corvane
