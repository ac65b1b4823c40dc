// The Transaction System module tr; this header is the module's interface to the others.
#pragma once

#include "modules/common/glob.h"
#include "modules/common/lifecycle.h"
#include "modules/tr/transactions.h"

namespace corvane {

// ---- The module's global block
struct TrGlob {
  CORVANE_SETTING_FIELDS(tr)
};
extern TrGlob tr_glob;

}  // namespace corvane
