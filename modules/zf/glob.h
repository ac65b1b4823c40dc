// The File System module's global block, with its settings from the catalogue; only
// code that reads or writes the block includes it.
#pragma once

#include <string>

#include "module_settings/zf.def"
#include "modules/common/glob.h"

namespace corvane {

struct ZfGlob {
  CORVANE_SETTING_FIELDS(zf)
  // The data-set registry file and the boot folder in system form; an empty
  // registry or "NoRegistrySet" means none is chosen yet.
  std::string ZFREGISTRYPATH;
  std::string ZFBOOTPATH;
};
extern ZfGlob zf_glob;

}  // namespace corvane
