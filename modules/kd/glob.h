// The Coding Schemes module's global block, with its settings from the catalogue; only
// code that reads or writes the block includes it.
#pragma once

#include "module_settings/kd.def"
#include "modules/common/glob.h"

namespace corvane {

struct KdGlob {
  CORVANE_SETTING_FIELDS(kd)
};
extern KdGlob kd_glob;

}  // namespace corvane
