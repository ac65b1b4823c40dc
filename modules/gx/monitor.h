// The progress monitor. Stand-in: opens, steps and closes without a window,
// never reports a cancel and never counts as running on a thread, until the
// monitor with its window arrives; it keeps the monitor stack of level titles
// and, with a stack depth set, of messages, and writes them to the monitor log.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

inline constexpr int32_t kMonitorCancelled = -6;

// Starts the monitor (or an inner level) for this thread; true when the thread
// now runs under it.
bool GXMONITORSTART(std::string_view title = {}, int32_t total = 0, bool quiet = false);
// Reports one step: 0 to go on, kMonitorCancelled when the user cancelled.
int32_t GXMONITORSTEP(std::string_view text = {}, int32_t count = 1, bool recordOnly = false,
                      bool forceDisplay = false);
// True when the monitor runs and, unless AnyThread, belongs to this thread.
bool GXMONITORACTIVE(bool anyThread = false);
// Lets the monitor go while the thread shows other windows, and takes it back.
void GXMONITORSUSPEND();
void GXMONITORRESUME();
// Ends the innermost level; non-zero also clears total and progress.
void GXMONITORSTOP(int32_t resetProgress = 0);

// ---- The monitor stack: the messages of the running operation, oldest first.
struct GxMonitorStackEntry {
  std::string GXMONITORMESSAGE;    // 256 characters
  int32_t GXMONITORTREELEVEL = 0;  // the depth it was recorded at
  uint8_t GXMONITORISEDGE = 0;     // the title that opened a level
};
// Read and changed under numbered lock 1.
std::vector<GxMonitorStackEntry>& gxMonitorStack();

}  // namespace corvane
