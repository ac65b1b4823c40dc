// The monitor log and the monitor stack window. While logging is on, one line
// goes to the log file for each progress message, error, message and answered
// question, with a fold around each monitored operation, in the folded-text
// form the system's editor opens folded. The monitor stack window shows the
// messages the progress monitor keeps.
#pragma once

#include <cstdint>
#include <string_view>

namespace corvane {

// ---- Switching the log
// Starts a level of logging: the first level creates the file anew (FileName, or
// the setting gxMonitorLogFile when blank) and writes "LOG_ON:" and its name in
// a fold opening; a further level writes "LOG_ON:" only.
void GXMONITORLOGON(std::string_view fileName = {});
// Ends a level: a fold closing; the last level closes the file.
void GXMONITORLOGOFF();
// Deletes the log file; refused with -13 while logging is on. 0 or the code.
int32_t GXMONITORLOGEMPTY(std::string_view fileName = {});
// Shows the log file (FileName, or gxMonitorLogFile when blank) in the file
// display window, without a title.
void GXMONITORLOGSHOW(std::string_view fileName = {});
// The levels of logging now on; 0 when off.
int32_t gxMonitorLogDepth();

// ---- Writing lines (each does nothing to the file while logging is off)
// One line as given: also a trace record of the debug event log when that is on.
void gxMonitorLogLine(std::string_view text);
// A plain line: the header ("[station (thread) date time]") and the text.
void gxMonitorLogPlain(std::string_view text);
// A fold opening: "!{{{  ", the header and the text.
void gxMonitorLogFoldOpen(std::string_view text);
// A fold closing: "!}}}".
void gxMonitorLogFoldClose();

// ---- The monitor stack window, run from the monitor's pause question.
void gxShowMonitorStack();

}  // namespace corvane
