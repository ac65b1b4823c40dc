// The general services' global block. Stand-in: the settings that the text
// services read, with their catalogue values, until the settings catalogue
// generates the whole block.
#pragma once

#include "runtime/core/fixed_text.h"

namespace corvane {

struct GxGlob {
  int32_t GLOBALSAVECOUNT = 0;            // raised by every form that saves or removes
  FixedText<256> GXCSVQUOTES{"\""};       // quote characters of CSV lines
  FixedText<256> GXCSVSEPARATOR{","};     // field separator of CSV lines
  FixedText<256> GXEXPORTQUOTES{"\"\""};  // opening and closing quote of exported values
  FixedText<256> GXPOSTCODESYNTAX{"Z9*9ZZ|Z99*9ZZ|ZZ9*9ZZ|ZZ99*9ZZ"};  // postcode patterns
  // Stand-ins under their catalogue names, for the window handler and the monitor log.
  uint8_t gxAllowBrowseEdit = 1;          // users may change list columns
  uint8_t gxAutoReSizeLayout = 0;         // resizable windows lay their controls out again
  uint8_t gxMonitorLogEnabled = 0;        // the monitor log runs from start-up to shut-down
  FixedText<256> gxMonitorLogFile{"sys\\monitor.log"};
  uint8_t gxMonitorLogSafe = 0;           // each log line is forced to disk
  int32_t gxMonitorStackDepth = 0;        // messages kept on the monitor stack; 0 level titles only
};
extern GxGlob gx_glob;

// The general services' block per thread: the request handed to the next window
// procedure and the response the last one left.
struct GxThred {
  int32_t REQUEST = 0;
  int32_t RESPONSE = 0;
};
GxThred& gx_thred();

}  // namespace corvane
