// The Customers and Suppliers module's global block, with its settings from the catalogue; only
// code that reads or writes the block includes it.
#pragma once

#include "module_settings/cs.def"
#include "modules/common/glob.h"

namespace corvane {

struct CsGlob {
  CORVANE_SETTING_FIELDS(cs)
};
extern CsGlob cs_glob;

}  // namespace corvane
