// The Diary System module js; this header is the module's interface to the others.
#pragma once

#include "modules/common/glob.h"
#include "modules/common/lifecycle.h"

namespace corvane {

// ---- The module's global block
struct JsGlob {
  CORVANE_SETTING_FIELDS(js)
};
extern JsGlob js_glob;

}  // namespace corvane
