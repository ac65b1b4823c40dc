// The busy count, the disable count and the child-window gate.
#include "modules/gx/ui_services/child_windows.h"

#include "modules/gx/ui_services/messages.h"
#include "modules/gx/ui_services/monitor.h"
#include "modules/zt/glob.h"
#include "modules/zt/zt.h"
#include "modules/zx/glob.h"
#include "modules/zx/zx.h"
#include "runtime/threads/threads.h"
#include "runtime/ui/ui.h"

namespace corvane {
namespace {

struct Counts {
  int16_t busy = 0;     // open busy sections; not kept from going below 0
  int32_t disabled = 0; // open GXDISABLEOPENMDI levels
};

// Process-wide, changed under the run lock by whichever thread calls.
Counts& counts() {
  static Counts state;
  return state;
}

// The wait cursor while the count is above 0, the normal one otherwise.
void showCursor() { showBusyCursor(counts().busy > 0); }

}  // namespace

void GXCURSORSETBUSY() {
  ++counts().busy;
  showBusyCursor(true);
}

void GXCURSORRESTORE() {
  --counts().busy;
  showCursor();
}

int16_t GXCURSORNORMAL() {
  const int16_t busy = counts().busy;
  counts().busy = 0;
  showBusyCursor(false);
  return busy;
}

void GXCURSORREVERT(int16_t count) {
  counts().busy = static_cast<int16_t>(counts().busy + count);
  showCursor();
}

int16_t gxCursorBusyCount() { return counts().busy; }

void GXDISABLEOPENMDI() { ++counts().disabled; }

void GXENABLEOPENMDI() { --counts().disabled; }

bool GXCANOPENMDI(bool onFrameThreadAllowed) {
  if (zt_glob.ZTPENDINGTHREADSTARTS != 0) return false;
  if (counts().disabled != 0) return false;
  if (gxModalMessageCount() > 0) return false;
  if (gxModalMonitorCount() > 0) return false;
  if (zt_glob.ZTWAITDEPTH != 0) return false;
  if (!zx_glob.ZXFRAMERUNNING) return false;
  if (zx_glob.ZXSHUTTINGDOWN) return false;
  if (!onFrameThreadAllowed && threadNumber() == zx_glob.ZXFRAMETHREAD) return false;
  return currentEvent().code != event::kScrollDrag;
}

}  // namespace corvane
