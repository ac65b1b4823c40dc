// Closing threads and the orderly shut-down: every window of every thread gets
// its close request, top window first, and the close-all ends within its limit.
#include <mutex>

#include <fmt/format.h>

#include "modules/zt/tests/zt_fixture.h"
#include "modules/zt/zt_state.h"
#include "modules/zx/glob.h"

namespace corvane::testing {
namespace {

class Shutdown : public FrameThread {
 protected:
  void SetUp() override {
    FrameThread::SetUp();
    ztCloseTimes() = {20, 300};
  }
  void TearDown() override {
    ztCloseTimes() = {};
    FrameThread::TearDown();
  }
  void closed(std::string what) {
    std::lock_guard lock(mutex_);
    closes_.push_back(std::move(what));
  }
  // A thread with an outer window and, opened from it, an inner one; each closes
  // on its first close request (IgnoreFirst: the inner one ignores its first).
  ThreadProcedure stacked(std::string name, bool ignoreFirst) {
    return [this, name, ignoreFirst] {
      ZTTHREADRUNNING(name);
      Window outer(name + " outer");
      ZTOPENWINDOW(outer);
      while (outer.accept()) {
        if (outer.event().code != event::kOpenWindow) continue;
        Window inner(name + " inner");
        ZTOPENWINDOW(inner);
        bool ignored = !ignoreFirst;
        while (inner.accept())
          if (inner.event().code == event::kCloseWindow && !ignored) {
            ignored = true;
            inner.cycle();
          }
        ZTCLOSEWINDOW(inner);
        closed(name + " inner");
      }
      ZTCLOSEWINDOW(outer);
      closed(name + " outer");
      ZTTHREADSTOP(name);
    };
  }
  std::mutex mutex_;
  std::vector<std::string> closes_;
};

bool waitsInAWindow(int32_t thread) { return ztThreadWindowCount(thread) == 2 && threadProgress(thread).waiting; }

TEST_F(Shutdown, ClosesEveryWindowOfEveryThreadTopFirstEvenWhenOneIgnoresItsRequest) {
  const int32_t first = start(stacked("First", false));
  const int32_t second = start(stacked("Second", true));
  while (!waitsInAWindow(first) || !waitsInAWindow(second)) ZTTHREADYIELD(1, false);
  const auto began = std::chrono::steady_clock::now();
  ZTSHUTDOWN(frame_, 0, 0, false);
  EXPECT_NE(awaitSignal(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(3000));
  EXPECT_EQ(zt_detail::registry().parent[first - 1], 0);
  EXPECT_EQ(zt_detail::registry().parent[second - 1], 0);
  std::vector<std::string> firstCloses, secondCloses;
  for (const std::string& close : closes_) (close.starts_with("First") ? firstCloses : secondCloses).push_back(close);
  EXPECT_EQ(firstCloses, (std::vector<std::string>{"First inner", "First outer"}));
  EXPECT_EQ(secondCloses, (std::vector<std::string>{"Second inner", "Second outer"}));
  EXPECT_EQ(ztCloseAllThread(), 0);
  EXPECT_EQ(zx_glob.ZXSHUTTINGDOWN, 0);  // without asking, the session goes on
}

TEST_F(Shutdown, AWaitingCloseReturnsOnceTheThreadHasGone) {
  const int32_t thread = start(stacked("Only", false));
  while (!waitsInAWindow(thread)) ZTTHREADYIELD(1, false);
  int32_t lastAsked = 0;
  EXPECT_TRUE(ZTTHREADCLOSE(thread, false, false, &lastAsked));
  EXPECT_EQ(zt_detail::registry().parent[thread - 1], 0);
  EXPECT_NE(lastAsked, 0);
  EXPECT_EQ(closes_, (std::vector<std::string>{"Only inner", "Only outer"}));
  EXPECT_FALSE(ZTTHREADCLOSE(thread, false, true));  // gone: nothing to ask
}

// A thread that never closes cannot hold the close-all beyond its limit.
TEST_F(Shutdown, EndsAtItsLimitWhenAThreadNeverCloses) {
  const int32_t stubborn = start([] {
    ZTTHREADRUNNING("Stubborn");
    Window window("Stubborn");
    ZTOPENWINDOW(window);
    while (window.accept()) {
      if (window.event().code == event::kCloseWindow) window.cycle();
      if (ZTISSIGNAL() != 0) window.breakLoop();
    }
    ZTCLOSEWINDOW(window);
    ZTTHREADSTOP("Stubborn");
  });
  while (ztThreadWindowCount(stubborn) != 1 || !threadProgress(stubborn).waiting) ZTTHREADYIELD(1, false);
  zx_glob.ZXSHUTDOWNREASON.clear();
  ztCloseTimes().limitTicks = 100;
  ZTSHUTDOWN(frame_, 0, 0, true);
  EXPECT_NE(awaitSignal(), 0);
  EXPECT_EQ(zx_glob.ZXSHUTTINGDOWN, 1);  // No to "Prohibit Close Corvane Session" lets it close
  ASSERT_FALSE(shown_.messages().empty());
  EXPECT_EQ(shown_.messages()[0].title, "Prohibit Close Corvane Session");
  EXPECT_NE(shown_.messages()[0].text.find("Reason: Unknown\n"), std::string::npos);
  EXPECT_NE(zt_detail::registry().parent[stubborn - 1], 0);
  ZTSIGNAL(stubborn);
}

TEST_F(Shutdown, ThreadCloseRefusesSelfAndFrame) {
  EXPECT_FALSE(ZTTHREADCLOSE(0, false, true));
  EXPECT_FALSE(ZTTHREADCLOSE(frame_, false, true));
  ASSERT_FALSE(shown_.errors().empty());
  EXPECT_EQ(shown_.errors().back().cause, fmt::format("ztThreadClose: Attempt to close self ({})!", frame_));
  // Already shutting down: an asked close-all ends without closing anything.
  zx_glob.ZXSHUTTINGDOWN = 1;
  zx_glob.ZXSHUTDOWNREASON = "Upgrade";
  const int32_t worker = start(FrameThread::worker("Worker"));
  ZTSHUTDOWN(frame_, 0, 0, true);
  while (ztCloseAllThread() == 0 && zx_glob.ZXSHUTDOWNREASON == "Upgrade") ZTTHREADYIELD(1, false);
  while (ztCloseAllThread() != 0) ZTTHREADYIELD(1, false);
  EXPECT_EQ(zx_glob.ZXSHUTDOWNREASON, "");
  EXPECT_NE(zt_detail::registry().parent[worker - 1], 0);
  ZTSIGNAL(worker);
}

}  // namespace
}  // namespace corvane::testing
