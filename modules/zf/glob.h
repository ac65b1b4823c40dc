// The File System module's global block, with its settings from the catalogue; only
// code that reads or writes the block includes it.
#pragma once

#include <cstdint>
#include <string>

#include "module_settings/zf.def"
#include "modules/common/glob.h"

namespace corvane {

struct ZfGlob {
  std::string ZFSYSTEMPATH;          // the installation folder, above the "sys" folder
  std::string ZFREGISTRYPATH;        // the registry file without extension, or "NoRegistrySet"
  int16_t ZFREGISTRYPREVIOUSID = 0;  // old-layout id the registry is used under (0: current)
  std::string ZFBOOTPATH;            // boot, previous and recover folders, each ending in "\"
  std::string ZFPREVIOUSPATH;
  std::string ZFRECOVERPATH;
  uint8_t ZFUSINGLIVEDATA = 0;       // this station works on the live data set
  uint8_t ZFUSINGTRAININGDATA = 0;   // ... on the training data set (site 20)
  CORVANE_SETTING_FIELDS(zf)
};
extern ZfGlob zf_glob;

}  // namespace corvane
