// The Transaction System module's global block, with its settings from the catalogue; only
// code that reads or writes the block includes it.
#pragma once

#include <cstdint>

#include "module_settings/tr.def"
#include "runtime/core/fixed_text.h"
#include "modules/common/glob.h"

namespace corvane {

struct TrGlob {
  // This PC's identity: site (255 not set), its record in trs, station name
  // ("DontKnow" not set) and its record in trw.
  uint8_t trSite = 255;
  int32_t trSiteRecNo = 0;
  FixedText<32> trStation{"DontKnow"};
  int32_t trStationRecNo = 0;
  CORVANE_SETTING_FIELDS(tr)
};
extern TrGlob tr_glob;

}  // namespace corvane
