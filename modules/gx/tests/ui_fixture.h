// The frame of the user-interface services' tests: the test's own thread is
// the running application frame's thread, a headless driver is attached, and
// procedures run on threads of their own named "Tester".
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "modules/gx/glob.h"
#include "modules/gx/gx.h"
#include "modules/gx/tests/shown_dialogs.h"
#include "modules/zt/glob.h"
#include "modules/zt/zt.h"
#include "modules/zx/glob.h"
#include "modules/zx/zx.h"
#include "runtime/core/last_error.h"
#include "runtime/ui/headless_driver.h"

namespace corvane::testing {

class UiServices : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_ = adoptThread();
    ASSERT_NE(frame_, 0);
    zx_glob.ZXFRAMETHREAD = frame_;
    zx_glob.ZXFRAMERUNNING = 1;
    gxClearShownErrors();
    GXSETERRORCODE(0);
    shown_.reset();
  }
  void TearDown() override {
    for (int thread : started_) joinThread(thread);
    while (discardEvent()) {
    }
    attachScreen(true);
    zx_glob = ZxGlob{};
    gx_glob = GxGlob{};
    zt_glob.ZTACTIVETHREAD = 0;
    GXSETERRORCODE(0);
    leaveThread();
  }
  // Runs Procedure on a thread of its own, named "Tester" and, when Active, the
  // thread the user works with.
  int run(std::function<void()> procedure, bool active = true) {
    const int thread = driver_.open([procedure, active] {
      ZTTHREADSETNAME(0, "Tester");
      if (active) zt_glob.ZTACTIVETHREAD = threadNumber();
      procedure();
      ZTTHREADSETNAME(0, "");
    });
    started_.push_back(thread);
    return thread;
  }
  void finish(int thread) { joinThread(thread); }
  // The newest message window, once there is one.
  std::optional<WindowState> dialog() {
    return driver_.waitWindow([](const WindowState& state) { return state.kind == "message"; });
  }

  HeadlessDriver driver_;
  ShownDialogs shown_;
  int frame_ = 0;
  std::vector<int> started_;
};

}  // namespace corvane::testing
