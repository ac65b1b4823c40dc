// The Access Security module as; this header is the module's interface to the others.
#pragma once

#include "modules/as/audit.h"
#include "modules/as/rights.h"
#include "modules/common/lifecycle.h"
#include "runtime/core/fixed_text.h"

namespace corvane {

// ---- The access-security global block (stand-in: the fields other modules read
// before log-in and the settings catalogue arrive)
struct AsGlob {
  FixedText<32> ASUSER;        // the user logged in on this station
  int32_t ASUSERRECNO = 0;     // that user's record number
  int32_t ASRESPONDTICKS = 30; // setting asRespondTicks: seconds an unanswerable dialog waits
};
extern AsGlob as_glob;

}  // namespace corvane
