// The Access Security module as; this header is the module's interface to the others.
#pragma once

#include <cstdint>

#include "modules/as/audit.h"
#include "modules/as/password.h"
#include "modules/as/rights.h"
#include "modules/as/tables.h"
#include "modules/common/lifecycle.h"
#include "runtime/core/fixed_text.h"

namespace corvane {

// True in the agent session (reporter, timed jobs), where nobody sits at the
// screen. Stand-in: never.
bool ASISAGENT();

}  // namespace corvane
