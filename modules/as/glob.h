// The Access Security module's global block, with its settings from the catalogue; only
// code that reads or writes the block includes it.
#pragma once

#include <cstdint>

#include "module_settings/as.def"
#include "modules/common/glob.h"

namespace corvane {

// The log-in state, then the settings.
struct AsGlob {
  FixedText<32> ASUSER;        // the user logged in on this station
  int32_t ASUSERRECNO = 0;     // that user's record number
  CORVANE_SETTING_FIELDS(as)
};
extern AsGlob as_glob;

}  // namespace corvane
