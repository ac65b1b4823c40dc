// The Logical Type System module's global block, with its settings from the catalogue; only
// code that reads or writes the block includes it.
#pragma once

#include "module_settings/zv.def"
#include "modules/zv/glob.h"
#include "modules/common/glob.h"

namespace corvane {

struct ZvGlob {
  CORVANE_SETTING_FIELDS(zv)
};
extern ZvGlob zv_glob;

}  // namespace corvane
