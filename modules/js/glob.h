// The Diary System module's global block, with its settings from the catalogue; only
// code that reads or writes the block includes it.
#pragma once

#include "module_settings/js.def"
#include "modules/common/glob.h"

namespace corvane {

struct JsGlob {
  CORVANE_SETTING_FIELDS(js)
};
extern JsGlob js_glob;

}  // namespace corvane
