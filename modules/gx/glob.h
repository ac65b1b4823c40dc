// The general services' global block. Stand-in: the settings that the text
// services, the error display, the message window and the progress monitor
// read, with their catalogue values, until the settings catalogue generates the
// whole block.
#pragma once

#include "runtime/core/fixed_text.h"

namespace corvane {

struct GxGlob {
  FixedText<256> GXCSVQUOTES{"\""};       // quote characters of CSV lines
  FixedText<256> GXCSVSEPARATOR{","};     // field separator of CSV lines
  FixedText<256> GXEXPORTQUOTES{"\"\""};  // opening and closing quote of exported values
  FixedText<256> GXPOSTCODESYNTAX{"Z9*9ZZ|Z99*9ZZ|ZZ9*9ZZ|ZZ99*9ZZ"};  // postcode patterns
  // The error display, the message window and the progress monitor.
  int32_t gxSameErrorInterval = 10;   // seconds in which an identical error is not shown again
  uint8_t gxMessageAlwaysModal = 1;   // the message window never opens as a child of the frame
  int32_t gxMonitorInterval = 100;    // ticks between monitor displays on the active thread
  int32_t gxMonitorInterval2 = 200;   // ticks between monitor displays on other threads
  uint8_t gxMonitorAlwaysModal = 1;   // the monitor window never opens as a child of the frame
  int32_t gxMonitorStackDepth = 0;    // messages kept on the monitor stack; 0 level titles only
};
extern GxGlob gx_glob;

}  // namespace corvane
