// Numbered thread locks, yields that keep events, leaving the run lock and the
// desktop check.
#include <sys/socket.h>
#include <unistd.h>

#include "modules/zt/tests/zt_fixture.h"

#include "modules/zt/glob.h"

namespace corvane::testing {
namespace {

using ::testing::ExitedWithCode;
using Scheduling = FrameThread;

// A holder that took lock 2 twice must release it twice before the waiter gets it
// (lock 1 stays free: thread starts take it).
TEST_F(Scheduling, ThreadLocksNestAndAreHandedOnOnlyAfterTheLastRelease) {
  std::vector<std::string> steps;
  const int32_t holder = start([&] {
    ZTTHREADRUNNING("Holder");
    ZTCSWAIT(2);
    ZTCSWAIT(2);
    steps.push_back("held twice");
    awaitSignal();  // the waiter tries meanwhile
    ZTCSRELEASE(2);
    steps.push_back("released once");
    ZTTHREADYIELD(5, false);
    ZTCSRELEASE(2);
    steps.push_back("released twice");
    ZTTHREADSTOP("Holder");
  });
  while (steps.empty()) ZTTHREADYIELD(0, false);
  const int32_t waiter = start([&] {
    ZTTHREADRUNNING("Waiter");
    ZTSIGNAL(holder);
    ZTCSWAIT(2);
    steps.push_back("waiter has it");
    ZTCSRELEASE(2);
    ZTTHREADSTOP("Waiter");
  });
  joinThread(holder);
  joinThread(waiter);
  EXPECT_EQ(steps, (std::vector<std::string>{"held twice", "released once", "released twice", "waiter has it"}));
}

TEST_F(Scheduling, MisusedLocksStopTheProgram) {
  EXPECT_EXIT(ZTCSRELEASE(4), ExitedWithCode(1), "ztCSRelease called with illegal CSNum: 4");
  EXPECT_EXIT(ZTCSWAIT(0), ExitedWithCode(1), "ztCSWait called with illegal CSNum: 0");
  EXPECT_EXIT(ZTCSRELEASE(2), ExitedWithCode(1), "ztCSRelease called with lock held by another thread! CSNum: 2");
}

// Events that arrive while a thread yields are handed to its own loop afterwards,
// in their order and ahead of anything queued later.
TEST_F(Scheduling, AYieldKeepsEveryEventThatArrivesMeanwhile) {
  const std::vector<int32_t> codes{event::kMoved, event::kAccepted, event::kSized, event::kCloseWindow, 1040};
  std::vector<int32_t> handled;
  int32_t timerAfter = 0;
  const int32_t thread = start([&] {
    ZTTHREADRUNNING("Yielder");
    for (int32_t code : codes) postEvent(0, Event(code));
    setTimer(0, 500);
    ZTTHREADYIELD(2, false);
    timerAfter = timerOf(0);
    setTimer(0, 0);
    postEvent(0, Event(event::kUser + 77));
    while (handled.size() <= codes.size()) handled.push_back(waitEvent()->code);
    ZTTHREADSTOP("Yielder");
  });
  joinThread(thread);
  std::vector<int32_t> expected = codes;
  expected.push_back(event::kUser + 77);
  EXPECT_EQ(handled, expected);
  EXPECT_EQ(timerAfter, 500);
}

TEST_F(Scheduling, APlainYieldWithoutAnEventWindowIsOneRunTimeYield) {
  bool plain = false;
  const int32_t thread = start([&] {
    ZTTHREADRUNNING("Plain", {}, {}, {}, {}, true);
    plain = ZTTHREADYIELD(0, true);
    ZTTHREADSTOP("Plain", true);
  });
  joinThread(thread);
  EXPECT_TRUE(plain);
}

TEST_F(Scheduling, UnlockedThreadsLetOthersRunAroundABlockingCall) {
  int fds[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  char got = 0;
  int32_t unlockedSeen = 0;
  const int32_t reader = start([&] {
    ZTTHREADRUNNING("Reader");
    ZTTHREADUNLOCK(false);
    (void)::read(fds[0], &got, 1);
    ZTTHREADRELOCK();
    ZTTHREADSTOP("Reader");
  });
  while (zt_glob.ZTTHREADSUNLOCKED == 0) ZTTHREADYIELD(0, false);
  unlockedSeen = zt_glob.ZTTHREADSUNLOCKED;
  EXPECT_FALSE(GXCANOPENMDI(true));  // no window opens while a thread is unlocked
  (void)::write(fds[1], "y", 1);
  joinThread(reader);
  EXPECT_EQ(got, 'y');
  EXPECT_EQ(unlockedSeen, 1);
  EXPECT_EQ(zt_glob.ZTTHREADSUNLOCKED, 0);
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST_F(Scheduling, TheDesktopIsAloneWithAtMostTwoProcedureThreads) {
  std::vector<int32_t> threads;
  for (int i = 0; i < 2; ++i) threads.push_back(start(worker("Worker")));
  while (zt_glob.ZTPENDINGTHREADSTARTS != 0) ZTTHREADYIELD(0, false);
  EXPECT_TRUE(ZTTHREADALONE(true, true));
  threads.push_back(start(worker("Worker")));
  EXPECT_FALSE(ZTTHREADALONE(false, true));
  EXPECT_TRUE(shown_.messages().empty());
  EXPECT_FALSE(ZTTHREADALONE(true, true));  // with nobody to answer, the question answers No
  EXPECT_EQ(shown_.messages().size(), 1u);
  for (int32_t thread : threads) ZTSIGNAL(thread);
}

TEST_F(Scheduling, TheEventFilterDropsFocusAndSuspendEventsAndTheFramesOwnMoves) {
  const std::pair<int32_t, bool> cases[] = {{event::kLoseFocus, false}, {event::kSuspend, false},
                                            {event::kResume, false},    {event::kGainFocus, false},
                                            {event::kSized, false},     {event::kAccepted, true}};
  for (const auto& [code, accepted] : cases) {
    setCurrentEvent(Event(code));
    EXPECT_EQ(ZTTHREADACCEPT("test"), accepted) << code;
  }
  int32_t lockValue = 0;
  setCurrentEvent(Event(event::kOpenWindow));
  EXPECT_TRUE(ZTTHREADACCEPT({}, &lockValue));
  EXPECT_EQ(ZTLOCK2ME(1), 0);
}

}  // namespace
}  // namespace corvane::testing
