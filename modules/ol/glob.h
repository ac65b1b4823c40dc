// The Report Layouts module's global block, with its settings from the catalogue; only
// code that reads or writes the block includes it.
#pragma once

#include "module_settings/ol.def"
#include "modules/common/glob.h"

namespace corvane {

struct OlGlob {
  CORVANE_SETTING_FIELDS(ol)
};
extern OlGlob ol_glob;

}  // namespace corvane
