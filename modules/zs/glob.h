// The browse system's global block: its nine settings, which the default-value
// system writes and the window handler, the browse engine and the prints read
// as plain globals. Fields bear the settings' names, with their catalogue
// values; stand-in until the settings catalogue generates the block.
#pragma once

#include <cstdint>

namespace corvane {

struct ZsGlob {
  uint8_t zsAllowBrowsePrints = 1;       // browse prints allowed
  uint8_t zsAllowFormPrints = 1;         // form prints allowed
  int32_t zsBrowsePrintBlockTime = 10;   // seconds of one print transaction
  int32_t zsPrintLayout = 0;             // default print layout by record number ("PortraitPrint")
  int32_t zsRefreshDelay = 25;           // hundredths between the browse engine's ticks
  uint8_t zsRefreshInBackground = 0;     // browse tasks go on while the window is not the active one
  uint8_t zsRefreshOnGainFocus = 1;      // refresh on gaining focus
  int32_t zsRefreshPriority = 50;        // run time between two let-throughs of events
  uint8_t zsTraceBrowseOps = 0;          // trace every browse engine call
};
extern ZsGlob zs_glob;

}  // namespace corvane
