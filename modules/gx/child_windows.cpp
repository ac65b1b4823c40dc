// The busy count, the disable count and the child-window gate.
#include "modules/gx/child_windows.h"

#include "modules/zt/zt.h"
#include "modules/zx/zx.h"
#include "runtime/threads/threads.h"

namespace corvane {
namespace {

struct Counts {
  int16_t busy = 0;
  int32_t disabled = 0;
};

// Process-wide, changed under the run lock.
Counts& counts() {
  static Counts state;
  return state;
}

}  // namespace

void GXCURSORSETBUSY() { ++counts().busy; }

void GXCURSORRESTORE() { --counts().busy; }

int16_t GXCURSORNORMAL() {
  const int16_t busy = counts().busy;
  counts().busy = 0;
  return busy;
}

void GXCURSORREVERT(int16_t count) { counts().busy = static_cast<int16_t>(counts().busy + count); }

int16_t gxCursorBusyCount() { return counts().busy; }

void GXDISABLEOPENMDI() { ++counts().disabled; }

void GXENABLEOPENMDI() { --counts().disabled; }

bool GXCANOPENMDI(bool onFrameThreadAllowed) {
  if (zt_glob.ZTPENDINGTHREADSTARTS != 0) return false;
  if (counts().disabled != 0) return false;
  if (zt_glob.ZTWAITDEPTH != 0) return false;
  if (!zx_glob.ZXFRAMERUNNING) return false;
  if (zx_glob.ZXSHUTTINGDOWN) return false;
  if (!onFrameThreadAllowed && threadNumber() == zx_glob.ZXFRAMETHREAD) return false;
  return currentEvent().code != event::kScrollDrag;
}

}  // namespace corvane
