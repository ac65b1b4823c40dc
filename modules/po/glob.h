// The Purchase Orders module's global block, with its settings from the catalogue; only
// code that reads or writes the block includes it.
#pragma once

#include "module_settings/po.def"
#include "modules/common/glob.h"

namespace corvane {

struct PoGlob {
  CORVANE_SETTING_FIELDS(po)
};
extern PoGlob po_glob;

}  // namespace corvane
