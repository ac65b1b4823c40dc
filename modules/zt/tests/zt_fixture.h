// The frame of the thread manager's tests: the test's own thread is the
// application frame's thread, registered and running.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "modules/gx/gx.h"
#include "modules/gx/tests/shown_dialogs.h"
#include "modules/zt/zt.h"
#include "modules/zx/glob.h"
#include "modules/zx/zx.h"

namespace corvane::testing {

inline bool isSignal(const Event& event) { return event.code > 1024 && event.code <= 1024 + kMaxThreads; }

// Waits for a signal from another thread and answers its sender.
inline int32_t awaitSignal() {
  waitEvent(isSignal);
  return ZTISSIGNAL();
}

class FrameThread : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
  void SetUp() override {
    frame_ = adoptThread();
    ASSERT_NE(frame_, 0);
    zx_glob.ZXFRAMETHREAD = frame_;
    zx_glob.ZXFRAMERUNNING = 1;
    ZTTHREADREGISTER("Frame");
    gxClearShownErrors();
    shown_.reset();
  }
  void TearDown() override {
    for (int32_t thread : started_) joinThread(thread);
    while (discardEvent()) {
    }
    ZTTHREADSTOP("Frame", true);
    zx_glob.ZXFRAMERUNNING = 0;
    zx_glob.ZXFRAMETHREAD = 0;
    zx_glob.ZXSHUTTINGDOWN = 0;
    leaveThread();
  }
  int32_t start(const ThreadProcedure& procedure, const StartValue& value1 = {}, const StartValue& value2 = {},
                const StartValue& value3 = {}) {
    const int32_t thread = ZTTHREADSTART(procedure, value1, value2, value3);
    if (thread != 0) started_.push_back(thread);
    return thread;
  }
  // A procedure thread that registers under Name, waits for a signal and stops.
  static ThreadProcedure worker(std::string name, bool noBackStop = false) {
    return [name, noBackStop] {
      ZTTHREADRUNNING(name, {}, {}, {}, {}, noBackStop);
      awaitSignal();
      ZTTHREADSTOP(name, noBackStop);
    };
  }
  int32_t frame_ = 0;
  std::vector<int32_t> started_;
  ShownDialogs shown_;
};

}  // namespace corvane::testing
