// The Reporting module's global block, with its settings from the catalogue; only
// code that reads or writes the block includes it.
#pragma once

#include "module_settings/op.def"
#include "modules/common/glob.h"

namespace corvane {

struct OpGlob {
  CORVANE_SETTING_FIELDS(op)
};
extern OpGlob op_glob;

}  // namespace corvane
