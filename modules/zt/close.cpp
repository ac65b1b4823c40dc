// Closing threads: the wait for blockers, the close request to each new top
// window of a thread, and the close-all thread.
#include "modules/zt/close.h"

#include <array>
#include <chrono>
#include <fmt/format.h>
#include <string>

#include "modules/as/as.h"
#include "modules/gx/gx.h"
#include "modules/tr/tr.h"
#include "modules/zb/zb.h"
#include "modules/zd/zd.h"
#include "modules/zt/zt_state.h"
#include "modules/zx/zx.h"

namespace corvane {

using namespace zt_detail;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kInconsistent = -9;
constexpr int32_t kNoWindowAsked = -1;  // remembered: the thread itself was asked, having no window

int32_t closeAllThread = 0;
int32_t waitingClosers = 0;  // ZTTHREADCLOSE calls that wait for their thread
// When each thread's top window was last asked to close.
std::array<Clock::time_point, kMaxThreads> askedAt{};

Clock::time_point deadlineFromNow() { return Clock::now() + ztCloseTimes().limitTicks * kTick; }

// Waits while a thread is unlocked, a monitor runs, a message box is open, a
// transaction is active or a thread start is pending; gives up at Deadline.
void waitForBlockers(bool ownWaitWindow, Clock::time_point deadline) {
  for (;;) {
    std::string reason;
    if (zt_glob.ZTTHREADSUNLOCKED != 0) reason = "Thread re-locks";
    if (GXMONITORACTIVE(true)) reason = "Monitor stop";
    if (GXMESSAGEACTIVE(true)) reason = "Message close";
    if (TRACTIVE(1)) reason = "Transaction complete";
    if (zt_glob.ZTPENDINGTHREADSTARTS != 0) reason = "Thread start";
    if (reason.empty() || Clock::now() >= deadline) return;
    ZTWAIT(100, reason, ownWaitWindow);
  }
}

// Posts a close request to the thread's top window unless that window was
// asked already and not long ago. The window is named by its id, which is never
// used again: a reference number comes back for the next window the thread
// opens, which would then never be asked. Called under lock 1.
void askToClose(int32_t thread, int32_t& remembered) {
  const int16_t ref = registry().topRef[thread - 1];
  const int32_t window = ref != 0 ? registry().windowSlot[ref - 1] : 0;
  const int32_t asked = window != 0 ? window : kNoWindowAsked;
  const bool again = Clock::now() - askedAt[thread - 1] >= ztCloseTimes().reaskTicks * kTick;
  if (asked == remembered && !again) return;
  postEvent(thread, Event(event::kCloseWindow, window));
  remembered = asked;
  askedAt[thread - 1] = Clock::now();
}

bool closeThread(int32_t thread, bool ownWaitWindow, bool noWait, int32_t* lastRef, Clock::time_point deadline) {
  if (thread == 0) return false;
  if (thread == threadNumber()) {
    GXDISPLAYERROR(0, fmt::format("ztThreadClose: Attempt to close self ({})!", thread), kInconsistent);
    return false;
  }
  if (thread == zx_glob.ZXFRAMETHREAD) {
    GXDISPLAYERROR(0, fmt::format("ztThreadClose: Attempt to close the frame ({})!", thread), kInconsistent);
    return false;
  }
  if (!validThread(thread)) return false;
  int32_t remembered = lastRef ? *lastRef : 0;
  bool result = false;
  for (;;) {
    if (registry().parent[thread - 1] == 0) break;
    if (zt_glob.ZTTHREADNAME[thread - 1].empty()) {
      GXMESSAGE(fmt::format("WARNING: Thread {} was started but didn't actually run", thread));
      registry().parent[thread - 1] = 0;
      break;
    }
    waitForBlockers(ownWaitWindow, deadline);
    bool done = false;
    ZTCSWAIT(1);
    if (!zt_glob.ZTTHREADNAME[thread - 1].empty()) {
      result = true;
      askToClose(thread, remembered);
      done = noWait;
    } else {
      done = true;
    }
    ZTCSRELEASE(1);
    if (done || Clock::now() >= deadline) break;
    ZTWAIT(20, "Thread stop", ownWaitWindow);
  }
  if (lastRef) *lastRef = remembered;
  return result;
}

void ztCloseAll() {
  int32_t notifyThread = 0, spare1 = 0, spare2 = 0;
  uint8_t askFlag = 0;
  if (ZTTHREADRUNNING("ztCloseAll", {kTypeInt, notifyThread}, {kTypeInt, spare1}, {kTypeInt, spare2},
                      {kTypeFlag, askFlag}, true) != 0)
    return;
  const bool ask = askFlag != 0;
  if (closeAllThread != 0) {
    if (ZBISBOOTABLE()) ZDASKGPF(0, "ztCloseAll: Two instances started!!");
    ZTTHREADSTOP("ztCloseAll", true);
    return;
  }
  const int32_t self = threadNumber();
  closeAllThread = self;
  if (ask) {
    std::string& reason = zx_glob.ZXSHUTDOWNREASON;
    if (clip(reason).empty()) reason = "Unknown";
    bool prohibit = zx_glob.ZXSHUTTINGDOWN != 0;
    if (!prohibit) {
      prohibit = GXCONFIRM(fmt::format("This Corvane session is about to close.\n\nReason: {}\n\nWARNING!\n"
                                       "Any unsaved changes you have made in currently active forms will be lost.\n\n"
                                       "Do you want to stop your Corvane session from closing?\n\n"
                                       "Press YES if you do not want the session to close.\n"
                                       "Press NO if you want to allow the close.",
                                       clip(reason)),
                           "Prohibit Close Corvane Session", as_glob.asRespondTicks);
      if (!prohibit) {
        ZXSYNCCLOCK();
        ZXDDEOFF();
        zx_glob.ZXSHUTTINGDOWN = 1;
      }
    }
    if (prohibit) {
      reason.clear();
      ZTTHREADSTOP("ztCloseAll", true);
      closeAllThread = 0;
      return;
    }
  }
  const Clock::time_point deadline = deadlineFromNow();
  waitForBlockers(true, deadline);
  ZXOPENSPLASH();
  ZXUPDATESPLASH("Shutting down...");
  std::array<int32_t, kMaxThreads> remembered{};
  for (;;) {
    int32_t running = 0;
    for (int32_t thread = 1; thread <= kMaxThreads; ++thread) {
      if (thread == self || thread == zx_glob.ZXFRAMETHREAD || thread == notifyThread || thread == spare1 ||
          thread == spare2)
        continue;
      if (closeThread(thread, false, true, &remembered[thread - 1], deadline)) ++running;
    }
    if (running == 0) break;
    if (Clock::now() >= deadline) {
      ZDLOGTRACE("ztCloseAll", fmt::format("{} thread(s) did not close in time", running));
      break;
    }
    ZTWAIT(10, "Thread stop", false);
  }
  ZXCLOSESPLASH();
  if (notifyThread != 0) ZTSIGNAL(notifyThread);
  closeAllThread = 0;
  ZTTHREADSTOP("ztCloseAll", true);
}

}  // namespace

ZtCloseTimes& ztCloseTimes() {
  static ZtCloseTimes times;
  return times;
}

int32_t ztCloseAllThread() { return closeAllThread; }

bool ztClosingThreads() { return closeAllThread != 0 || waitingClosers != 0; }

bool ZTTHREADCLOSE(int32_t thread, bool ownWaitWindow, bool noWait, int32_t* lastRef) {
  if (!noWait) ++waitingClosers;
  const bool result = closeThread(thread, ownWaitWindow, noWait, lastRef, deadlineFromNow());
  if (!noWait) --waitingClosers;
  return result;
}

void ZTSHUTDOWN(int32_t notifyThread, int32_t spareThread1, int32_t spareThread2, bool ask) {
  const uint8_t askFlag = ask;
  ZTTHREADSTART(ztCloseAll, {kTypeInt, notifyThread}, {kTypeInt, spareThread1}, {kTypeInt, spareThread2},
                {kTypeFlag, askFlag}, true);
}

}  // namespace corvane
