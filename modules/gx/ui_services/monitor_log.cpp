// Stand-in monitor log: lines go to the debug trace only.
#include "modules/gx/ui_services/monitor_log.h"

#include "modules/zd/zd.h"

namespace corvane {

void gxMonitorLogLine(std::string_view text) { ZDLOGTRACE("gxMonitorLogLine", text); }
void gxMonitorLogPlain(std::string_view text) { gxMonitorLogLine(text); }
void gxMonitorLogFoldOpen(std::string_view text) { gxMonitorLogLine(text); }
void gxMonitorLogFoldClose() { gxMonitorLogLine("!}}}"); }
void gxShowMonitorStack() {}

}  // namespace corvane
