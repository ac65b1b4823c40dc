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
  int32_t asUserGroups = -1;   // that user's groups, one bit each (every group until log-in says)
  // The levels of defaults log-in loads: the records and their load instances.
  int32_t ASUSERDEFAULTINSTANCE = 0;
  int32_t ASACTIVEROLE = 0;
  int32_t ASACTIVEROLEINSTANCE = 0;
  int32_t ASSESSIONRECNO = 0;
  int32_t ASSESSIONINSTANCE = 0;
  CORVANE_SETTING_FIELDS(as)
};
extern AsGlob as_glob;

}  // namespace corvane
