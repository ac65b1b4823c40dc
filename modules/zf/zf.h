// The File System module zf; this header is the module's interface to the others.
#pragma once

#include "modules/common/glob.h"
#include "modules/common/lifecycle.h"
#include "modules/zf/tables/zfr.h"

namespace corvane {

// ---- The module's global block
struct ZfGlob {
  CORVANE_SETTING_FIELDS(zf)
};
extern ZfGlob zf_glob;

}  // namespace corvane
