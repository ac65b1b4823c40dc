// Stand-in event log: off.
#include "modules/zd/event_log.h"

namespace corvane {

bool zdLogOn() { return false; }
void ZDLOGENTRY(std::string_view /*place*/, int16_t /*file*/, int32_t /*record*/) {}
void ZDLOGEXIT(std::string_view /*place*/, int32_t /*exitCode*/) {}
void ZDLOGTRACE(std::string_view /*place*/, std::string_view /*text*/, int16_t /*file*/, int32_t /*record*/) {}

}  // namespace corvane
