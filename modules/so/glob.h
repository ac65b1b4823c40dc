// The Sales Orders module's global block, with its settings from the catalogue; only
// code that reads or writes the block includes it.
#pragma once

#include "module_settings/so.def"
#include "modules/common/glob.h"

namespace corvane {

struct SoGlob {
  CORVANE_SETTING_FIELDS(so)
};
extern SoGlob so_glob;

}  // namespace corvane
