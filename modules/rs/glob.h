// The Resources module's global block, with its settings from the catalogue; only
// code that reads or writes the block includes it.
#pragma once

#include "module_settings/rs.def"
#include "modules/common/glob.h"

namespace corvane {

struct RsGlob {
  CORVANE_SETTING_FIELDS(rs)
};
extern RsGlob rs_glob;

}  // namespace corvane
