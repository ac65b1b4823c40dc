// The Transaction System module tr; this header is the module's interface to the others.
#pragma once

#include "modules/common/glob.h"
#include "modules/common/lifecycle.h"
#include "modules/tr/tables.h"
#include "modules/tr/transactions.h"
#include "runtime/core/fixed_text.h"

namespace corvane {

// ---- The module's global block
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
