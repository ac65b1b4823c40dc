// The general services module's global block, with its settings from the catalogue; only
// code that reads or writes the block includes it.
#pragma once

#include <cstdint>

#include "module_settings/gx.def"
#include "modules/common/glob.h"

namespace corvane {

struct GxGlob {
  int32_t GLOBALSAVECOUNT = 0;  // raised by every form that saves or removes
  CORVANE_SETTING_FIELDS(gx)
};
extern GxGlob gx_glob;

}  // namespace corvane
