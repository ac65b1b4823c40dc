// The standard error report. Stand-in: the report is written to the station's
// log and kept for tests until the error display with its dialog arrives.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Reports Text (by convention "procedure: what happened [value]") with Code for
// file number File (0: none) and returns the effective code.
int32_t GXDISPLAYERROR(int16_t file, std::string_view text, int32_t code, bool unabort = false,
                       int32_t recNo = 0, int32_t autoCloseSeconds = 0);

// Makes Code the current error code (0 clears it). Stand-in: kept, and never
// matched with a run-time error of its own.
void GXSETERRORCODE(int32_t code);
// The current error code, without changing it.
int32_t GXERRORCODE();
// The text of error Code. Stand-in: the code as digits, blank for 0.
std::string GXERROR(int32_t code);

// The reports made so far on this process, oldest first; for tests.
struct ReportedError {
  int16_t file;
  std::string text;
  int32_t code;
};
std::vector<ReportedError>& reportedErrors();

}  // namespace corvane
