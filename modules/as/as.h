// The Access Security module as; this header is the module's interface to the others.
#pragma once

#include <cstdint>

#include "modules/common/glob.h"
#include "modules/as/audit.h"
#include "modules/as/rights.h"
#include "modules/common/lifecycle.h"
#include "runtime/core/fixed_text.h"

namespace corvane {

// ---- The module's global block: the log-in state, then the settings
struct AsGlob {
  FixedText<32> ASUSER;        // the user logged in on this station
  int32_t ASUSERRECNO = 0;     // that user's record number
  CORVANE_SETTING_FIELDS(as)
};
extern AsGlob as_glob;

// True in the agent session (reporter, timed jobs), where nobody sits at the
// screen. Stand-in: never.
bool ASISAGENT();

}  // namespace corvane
