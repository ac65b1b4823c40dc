// The Units of Measure module's global block, with its settings from the catalogue; only
// code that reads or writes the block includes it.
#pragma once

#include "module_settings/um.def"
#include "modules/common/glob.h"

namespace corvane {

struct UmGlob {
  CORVANE_SETTING_FIELDS(um)
  // The magnitude from which an amount counts as infinite: an undefined amount.
  double UMINFINITY = 1e100;
};
extern UmGlob um_glob;

}  // namespace corvane
