// The diagnostic event log, as other modules write to it. Stand-in: the log is
// off, so every call returns at once.
#pragma once

#include <cstdint>
#include <string_view>

namespace corvane {

// True while the log records anything (its master switch).
bool zdLogOn();
void ZDLOGENTRY(std::string_view place, int16_t file = 0, int32_t record = 0);
void ZDLOGEXIT(std::string_view place, int32_t exitCode = 0);
void ZDLOGTRACE(std::string_view place, std::string_view text = {}, int16_t file = 0, int32_t record = 0);

}  // namespace corvane
