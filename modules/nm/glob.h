// The Notes and Messages module's global block, with its settings from the catalogue; only
// code that reads or writes the block includes it.
#pragma once

#include "module_settings/nm.def"
#include "modules/common/glob.h"

namespace corvane {

struct NmGlob {
  CORVANE_SETTING_FIELDS(nm)
};
extern NmGlob nm_glob;

}  // namespace corvane
