// The Debug System module's global block, with its settings from the catalogue; only
// code that reads or writes the block includes it.
#pragma once

#include <cstdint>
#include <string>

#include "module_settings/zd.def"
#include "modules/common/glob.h"

namespace corvane {

// The log switches are read by every thread's logging calls while the event log
// window or the ON/OFF operations change them: read and write them through
// zdSwitch and zdSetSwitch.
struct ZdGlob {
  uint8_t ZDLOGENABLE = 0;       // master switch of the event log
  uint8_t ZDLOGDEBUGENABLE = 0;  // send stored records to the debugger output
  uint8_t ZDLOGEVENTENABLE = 0;
  uint8_t ZDLOGENTRYENABLE = 0;
  uint8_t ZDLOGEXITENABLE = 0;
  uint8_t ZDLOGTRACEENABLE = 0;
  std::string ZDLOGFILENAME;     // the log file's name (at most 256 characters)
  CORVANE_SETTING_FIELDS(zd)     // zdCooperativeThreading; zdRefreshInterval in hundredths of a second
};
extern ZdGlob zd_glob;

}  // namespace corvane
