// Numbered thread locks, the event filter, yields, leaving the run lock around
// long calls, the desktop check and the (switched off) window-action lock.
#include "modules/zt/scheduling.h"

#include <fmt/format.h>
#include <vector>

#include "modules/gx/gx.h"
#include "modules/zb/zb.h"
#include "modules/zd/glob.h"
#include "modules/zd/zd.h"
#include "modules/zf/zf.h"
#include "modules/zt/glob.h"
#include "modules/zt/messages.h"
#include "modules/zt/zt_state.h"
#include "modules/zx/glob.h"
#include "modules/zx/zx.h"

namespace corvane {

using namespace zt_detail;

namespace {

bool traceLocks(bool quiet) { return !quiet && zdSwitch(zd_glob.ZDLOGENABLE) && zt_glob.ztLogCSActivity; }

void ztCSEnter(int32_t lock) {
  if (lock < 1 || lock > kLockCount) stopProgram(fmt::format("ztCSEnter called with illegal CSNum: {}", lock));
  if (registry().criticalSection == 0) registry().criticalSection = ZDCSMAKE();
  ZDCSENTER(registry().criticalSection);
}

void ztCSLeave(int32_t lock) {
  if (lock < 1 || lock > kLockCount) stopProgram(fmt::format("ztCSLeave called with illegal CSNum: {}", lock));
  if (registry().criticalSection == 0) stopProgram("ztCSLeave called before ztCSInit!");
  ZDCSLEAVE(registry().criticalSection);
}

int32_t& wantedBy(int32_t thread) {
  static int32_t outside = 0;  // a thread that is not a procedure thread
  return validThread(thread) ? registry().lockWanted[thread - 1] : outside;
}

// The yield on the thread's current window (its top window, else its back-stop
// window): ends at its first timer event. The events the loop takes meanwhile
// are not lost: all of them go back to the front of the queue afterwards, in
// the order they arrived, so the thread's own loop handles them next (window
// opened, moved and sized among them, and also clicks, signals and close
// requests).
void eventLoopYield(int32_t ticks) {
  Window* window = topWindow();
  if (!window) {
    yieldRunLock();
    return;
  }
  const int32_t savedTimer = window->timer();
  std::vector<Event> taken;
  window->setTimer(ticks);
  while (const std::optional<Event> next = window->nextEvent()) {
    if (!ZTTHREADACCEPT("ztThreadYield")) {
      window->defaultAction(*next);
      continue;
    }
    if (next->code == event::kTimer && next->window == window->id()) break;
    taken.push_back(*next);
  }
  window->setTimer(savedTimer);
  for (auto event = taken.rbegin(); event != taken.rend(); ++event) postEventFront(*event);
}

}  // namespace

void ZTCSWAIT(int32_t lock, bool quiet) {
  if (lock < 1 || lock > kLockCount) stopProgram(fmt::format("ztCSWait called with illegal CSNum: {}", lock));
  Registry& reg = registry();
  const int32_t self = threadNumber();
  if (traceLocks(quiet)) {
    const int32_t holder = reg.lockHolder[lock - 1];
    ZDLOGTRACE("ztCSWait", holder != 0 && holder != self
                               ? fmt::format("Requesting lock#{} (held by T#{})", lock, holder)
                               : fmt::format("Requesting lock#{} (not held)", lock));
  }
  wantedBy(self) = lock;
  ztCSEnter(lock);
  while (reg.lockHolder[lock - 1] != 0 && reg.lockHolder[lock - 1] != self) {
    ztCSLeave(lock);
    ZTTHREADYIELD(0, true);
    ztCSEnter(lock);
  }
  if (reg.lockDepth[lock - 1] > 0) {
    ++reg.lockDepth[lock - 1];
  } else {
    reg.lockDepth[lock - 1] = 1;
    reg.lockHolder[lock - 1] = self;
  }
  ztCSLeave(lock);
  wantedBy(self) = 0;
  if (traceLocks(quiet)) ZDLOGTRACE("ztCSWait", fmt::format("Acquired lock#{}", lock));
}

void ZTCSRELEASE(int32_t lock, bool quiet) {
  if (lock < 1 || lock > kLockCount) stopProgram(fmt::format("ztCSRelease called with illegal CSNum: {}", lock));
  Registry& reg = registry();
  if (traceLocks(quiet)) {
    int32_t waiting = 0;
    for (int32_t wanted : reg.lockWanted) waiting += wanted != 0 ? 1 : 0;
    ZDLOGTRACE("ztCSRelease", waiting != 0 ? fmt::format("Releasing lock#{} ({} waiting)", lock, waiting)
                                           : fmt::format("Releasing lock#{} (no waiters)", lock));
  }
  ztCSEnter(lock);
  const bool held = reg.lockHolder[lock - 1] == threadNumber();
  if (held && --reg.lockDepth[lock - 1] <= 0) {
    reg.lockDepth[lock - 1] = 0;
    reg.lockHolder[lock - 1] = 0;
  }
  ztCSLeave(lock);
  if (traceLocks(quiet))
    ZDLOGTRACE("ztCSRelease", held ? fmt::format("Released lock#{}", lock)
                                   : fmt::format("ERROR: Lock#{} is not held by this thread!", lock));
  if (!held) stopProgram(fmt::format("ztCSRelease called with lock held by another thread! CSNum: {}", lock));
}

bool ZTTHREADACCEPT(std::string_view where, int32_t* lockValue) {
  const Event& current = currentEvent();
  if (current.code == event::kLoseFocus || current.code == event::kSuspend || current.code == event::kResume)
    return false;
  const int32_t self = threadBlock<ZtThred>().ztThreadSelf;
  const int32_t thread = threadNumber();
  if (self != 0 && self != thread)
    stopProgram(fmt::format("Corvane: Event()={}, ztThreadSelf={} <> Thread()={}!", current.code, self, thread),
                ZBISBOOTABLE());
  if (lockValue && *lockValue != 0 && current.code == event::kOpenWindow) *lockValue = ZTUNLOCK(*lockValue);
  if (!where.empty() && zdSwitch(zd_glob.ZDLOGENABLE)) ZDLOGTRACE(where, fmt::format("Event:{}", current.code));
  // Until the frame runs, the station's timer sends the close-idle-files signal
  // and no event filter of the frame's answers it: the thread closes its own
  // idle files here, and its loop has nothing more to do with the event.
  if (current.code == kSignalFileIdle && !zx_glob.ZXFRAMERUNNING) {
    ZFCLOSEIDLEFILES(static_cast<int16_t>(thread));
    return false;
  }
  const bool frameThread = zx_glob.ZXFRAMERUNNING && thread == zx_glob.ZXFRAMETHREAD;
  if (frameThread && (current.code == event::kGainFocus || current.code == event::kMoved ||
                      current.code == event::kSized))
    return false;
  return true;
}

bool ZTTHREADYIELD(int32_t ticks, bool plain) {
  ticks = std::max({ticks, zt_glob.ztMinimumThreadYieldTicks, 1});
  const int32_t thread = threadNumber();
  const bool frameThread = zx_glob.ZXFRAMERUNNING && thread == zx_glob.ZXFRAMETHREAD;
  if (frameThread || ztBackStopOpen(thread)) {
    eventLoopYield(ticks);
    return false;
  }
  if (plain) {
    yieldRunLock();
    return true;
  }
  ZTWAIT(ticks, "Yield", true);
  return false;
}

void ZTTHREADUNLOCK(bool hideFrame) {
  Registry& reg = registry();
  GXDISABLEOPENMDI();
  reg.unlockMonitorSuspended = GXMONITORACTIVE(false) ? 1 : 0;
  if (reg.unlockMonitorSuspended) GXMONITORSUSPEND();
  reg.unlockFrameState = hideFrame ? ZXHIDEFRAME(3) : 0;
  ++zt_glob.ZTTHREADSUNLOCKED;
  ZDLOGTRACE("ztThreadUnLock", "Un-locked");
  releaseRunLock();
}

void ZTTHREADRELOCK() {
  acquireRunLock();
  Registry& reg = registry();
  --zt_glob.ZTTHREADSUNLOCKED;
  if (reg.unlockMonitorSuspended) GXMONITORRESUME();
  reg.unlockMonitorSuspended = 0;
  GXENABLEOPENMDI();
  ZXHIDEFRAME(reg.unlockFrameState);
  reg.unlockFrameState = 0;
  ZDLOGTRACE("ztThreadReLock", "Re-locked");
}

bool ZTTHREADALONE(bool ask, bool offerClear) {
  int32_t running = 0;
  for (int32_t parent : registry().parent)
    if (parent != 0 && ++running > 2) break;
  if (running <= 2) return true;
  if (!ask || !offerClear) return false;
  if (!GXCONFIRM("There are windows/threads running on your Corvane desktop.\r\n\r\nIf you continue these will be "
                 "closed. Any unsaved work in any forms open will be lost.\r\n\r\nAre you sure you want to "
                 "continue?"))
    return false;
  ZXCLEARDESKTOP();
  return ZTTHREADALONE(false, true);
}

int32_t ZTLOCK2ME(int32_t /*action*/, uint8_t /*flag*/) { return 0; }

int32_t ZTUNLOCK(int32_t /*lockValue*/) { return 0; }

}  // namespace corvane
