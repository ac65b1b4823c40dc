// The File System module's global block, with its settings from the catalogue; only
// code that reads or writes the block includes it.
#pragma once

#include "module_settings/zf.def"
#include "modules/common/glob.h"

namespace corvane {

struct ZfGlob {
  CORVANE_SETTING_FIELDS(zf)
};
extern ZfGlob zf_glob;

}  // namespace corvane
