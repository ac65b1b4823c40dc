// Stand-in progress monitor: no window and no owner, but the monitor stack and
// its log lines.
#include "modules/gx/monitor.h"

#include "modules/gx/gx.h"
#include "modules/gx/monitor_log.h"
#include "modules/zt/scheduling.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {

int32_t depth = 0;
std::string lastRecorded;

void record(std::string_view text, bool levelTitle) {
  const std::string message(clip(text.substr(0, 256)));
  if (!levelTitle && (message.empty() || message == lastRecorded)) return;
  ZTCSWAIT(1, true);
  std::vector<GxMonitorStackEntry>& stack = gxMonitorStack();
  const int32_t kept = gx_glob.gxMonitorStackDepth;
  if (kept <= 0 && !levelTitle) {
    gxMonitorLogWrite(message);
  } else {
    if (kept > 0 && static_cast<int32_t>(stack.size()) >= kept) stack.erase(stack.begin());
    stack.push_back({message, kept > 0 ? depth : 0, static_cast<uint8_t>(levelTitle ? 1 : 0)});
    if (levelTitle)
      gxMonitorLogFold(message);
    else
      gxMonitorLogWrite(message);
  }
  lastRecorded = message;
  ZTCSRELEASE(1, true);
}

}  // namespace

std::vector<GxMonitorStackEntry>& gxMonitorStack() {
  static std::vector<GxMonitorStackEntry> stack;
  return stack;
}

bool GXMONITORSTART(std::string_view title, int32_t /*total*/, bool /*quiet*/) {
  ++depth;
  record(clip(title).empty() ? std::string_view("Operation in progress") : title, true);
  return true;
}

int32_t GXMONITORSTEP(std::string_view text, int32_t /*count*/, bool /*recordOnly*/, bool /*forceDisplay*/) {
  record(text, false);
  return 0;
}

void GXMONITORSTOP(int32_t /*resetProgress*/) {
  if (depth == 0) return;
  ZTCSWAIT(1, true);
  gxMonitorLogUnfold();
  std::vector<GxMonitorStackEntry>& stack = gxMonitorStack();
  if (--depth == 0) {
    stack.clear();
  } else if (gx_glob.gxMonitorStackDepth <= 0) {
    while (!stack.empty()) {
      const bool title = stack.back().GXMONITORISEDGE != 0;
      stack.pop_back();
      if (title) break;
    }
  }
  lastRecorded.clear();
  ZTCSRELEASE(1, true);
}

bool GXMONITORACTIVE(bool /*anyThread*/) { return false; }
void GXMONITORSUSPEND() {}
void GXMONITORRESUME() {}

}  // namespace corvane
