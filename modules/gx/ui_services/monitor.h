// The progress monitor: long operations run under it, one for the whole
// process. An operation starts it with a title, reports each step (which
// answers whether the user asked to cancel) and stops it. Starts nest on the
// owning thread; a start on another thread waits until the owner stops or
// suspends it. The window opens only once the operation has lasted longer than
// the display interval; its button lets the user pause and decide whether to
// cancel. With no screen attached the monitor writes its messages to the
// station's log and never waits for a click.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/error_codes.h"

namespace corvane {

inline constexpr int32_t kMonitorCancelled = kErrorUserInterrupt;
inline constexpr int32_t kMonitorRange = 100'000;  // the progress bar's range

// ---- Operations under the monitor
// Prepares the monitor once per process; later calls do nothing.
void GXMONITORINIT();
// Starts the monitor, or an inner level, for this thread; true when the thread
// now runs under it, false when it had to wait for another thread and could
// not. Total (0: no progress bar) counts the steps to come; Quiet reports no
// refused wait.
bool GXMONITORSTART(std::optional<std::string_view> title = std::nullopt, int32_t total = 0, bool quiet = false);
// Reports one step: 0 to go on, kMonitorCancelled when the user cancelled. A
// text that begins with "+" replaces the current message from its first "+"
// on. RecordOnly keeps the text on the monitor stack without a display;
// ForceDisplay displays now.
int32_t GXMONITORSTEP(std::optional<std::string_view> text = std::nullopt, int32_t count = 1,
                      bool recordOnly = false, bool forceDisplay = false);
// Ends the innermost level (the outermost closes the monitor); non-zero also
// clears total and progress.
void GXMONITORSTOP(int32_t resetProgress = 0);
// Lets the monitor go while the thread shows other windows, and takes it back.
void GXMONITORSUSPEND();
void GXMONITORRESUME();
// Asks for the pause question at the next step; it closes itself after
// Seconds (0: it waits for the user).
void GXMONITORPAUSE(int32_t seconds);

// ---- Questions
// True when the monitor runs and, unless AnyThread, belongs to this thread.
bool GXMONITORACTIVE(bool anyThread = false);
// True when the monitor runs on this thread and its window is open.
bool GXMONITOROPEN();
// The open levels (with the starts skipped in an aborted transaction) when the
// monitor runs on this thread; else 0.
int32_t GXMONITORGETDEPTH();

// ---- The monitor stack: the messages of the running operation
struct MonitorStackEntry {
  std::string GXMONITORMESSAGE;
  int32_t GXMONITORTREELEVEL = 0;  // the depth at which it was recorded
  bool GXMONITORISEDGE = false;    // the title that opened a level
};
const std::vector<MonitorStackEntry>& gxMonitorStack();

// ---- Inside the module
// Lets the monitor display itself when it runs on this thread (the message
// window does before it opens); the frame's state at the monitor's start.
uint8_t gxMonitorDisplayNow();
// Monitor windows open in their modal version now.
int32_t gxModalMonitorCount();

}  // namespace corvane
