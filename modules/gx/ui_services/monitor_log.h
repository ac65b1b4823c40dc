// The monitor log and the monitor stack window. Stand-in: logging never
// switches on, so each line only reaches the debug trace; the stack window
// returns at once without a window.
#pragma once

#include <string_view>

namespace corvane {

// Writes one line of the log as given.
void gxMonitorLogLine(std::string_view text);
// The three kinds of line: a plain line, the opening of a fold, its closing.
void gxMonitorLogPlain(std::string_view text);
void gxMonitorLogFoldOpen(std::string_view text);
void gxMonitorLogFoldClose();
// The window over the monitor stack, run from the monitor's pause question.
void gxShowMonitorStack();

}  // namespace corvane
