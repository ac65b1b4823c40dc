// The Failure Reporting module's global block, with its settings from the catalogue; only
// code that reads or writes the block includes it.
#pragma once

#include "module_settings/fr.def"
#include "modules/common/glob.h"

namespace corvane {

struct FrGlob {
  CORVANE_SETTING_FIELDS(fr)
};
extern FrGlob fr_glob;

}  // namespace corvane
