// The Enquiries module's global block, with its settings from the catalogue; only
// code that reads or writes the block includes it.
#pragma once

#include "module_settings/en.def"
#include "modules/common/glob.h"

namespace corvane {

struct EnGlob {
  CORVANE_SETTING_FIELDS(en)
};
extern EnGlob en_glob;

}  // namespace corvane
