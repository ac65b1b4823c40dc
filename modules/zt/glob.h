// The thread manager's exported global block, read and written by other modules
// and by the settings: its state, then its settings.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "module_settings/zt.def"
#include "modules/common/glob.h"
#include "runtime/threads/threads.h"
#include "runtime/ui/ui.h"

namespace corvane {

struct ZtGlob {
  int32_t ZTACTIVETHREAD = 0;                   // thread whose window the user last worked with
  std::array<std::string, kMaxThreads> ZTTHREADNAME;  // per thread number 1 to 64; blank: none
  std::string ZTDATASETNAME;                    // the open data set's name
  int32_t ZTTHREADSUNLOCKED = 0;                // threads outside the run lock (ZTTHREADUNLOCK)
  int32_t ZTWAITDEPTH = 0;                      // waiting windows open
  int32_t ZTPENDINGTHREADSTARTS = 0;            // threads started and not yet running
  CORVANE_SETTING_FIELDS(zt)                    // the settings, with their catalogue values
};
extern ZtGlob zt_glob;

// The thread manager's block per thread.
struct ZtThred {
  int32_t ztThreadSelf = 0;     // the thread's own number, checked on every event
  bool ztStartReported = false; // ZTTHREADRUNNING has lowered the pending starts
  std::unique_ptr<Window> backStop;  // the hidden window that carries the thread's events
};

}  // namespace corvane
