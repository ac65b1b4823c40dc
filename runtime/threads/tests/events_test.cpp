// Event queues and timers of procedure threads.
#include <gtest/gtest.h>

#include <thread>

#include "runtime/threads/threads.h"

namespace corvane {
namespace {

class Events : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(adoptThread(), 0); }
  void TearDown() override {
    while (discardEvent()) {
    }
    setTimer(1, 0);
    leaveThread();
  }
};

Event withCode(int32_t code, int32_t window = 0) { return Event(code, window); }

TEST_F(Events, PostToBackAndFrontPeekAndDiscard) {
  postEvent(0, withCode(1101));
  postEvent(0, withCode(1102));
  postEventFront(withCode(1100));
  EXPECT_EQ(pendingEvents(), 3u);
  EXPECT_EQ(peekEvent()->code, 1100);
  EXPECT_EQ(peekEvent([](const Event& e) { return e.code > 1100; })->code, 1101);
  EXPECT_TRUE(discardEvent([](const Event& e) { return e.code == 1101; }));
  EXPECT_FALSE(discardEvent([](const Event& e) { return e.code == 1101; }));
  EXPECT_EQ(waitEvent()->code, 1100);
  EXPECT_EQ(currentEvent().code, 1100);
  EXPECT_EQ(waitEvent()->code, 1102);
  EXPECT_EQ(pendingEvents(), 0u);
}

TEST_F(Events, AFilteredWaitLeavesOtherEventsQueuedInOrder) {
  postEvent(0, withCode(1200, 5));
  postEvent(0, withCode(1201, 6));
  postEvent(0, withCode(1202, 5));
  const EventFilter window6 = [](const Event& e) { return e.window == 6; };
  EXPECT_EQ(waitEvent(window6)->code, 1201);
  EXPECT_FALSE(waitEvent(window6, std::chrono::milliseconds(20)).has_value());
  EXPECT_EQ(currentEvent().code, 1201);
  EXPECT_EQ(waitEvent()->code, 1200);
  EXPECT_EQ(waitEvent()->code, 1202);
}

TEST_F(Events, TimersFireRepeatedlyUntilStopped) {
  setTimer(1, 2);
  EXPECT_EQ(timerOf(1), 2);
  for (int i = 0; i < 3; ++i) {
    const std::optional<Event> tick = waitEvent({}, std::chrono::seconds(5));
    ASSERT_TRUE(tick.has_value());
    EXPECT_EQ(tick->code, event::kTimer);
    EXPECT_EQ(tick->window, 1);
  }
  setTimer(1, 0);
  EXPECT_FALSE(waitEvent({}, std::chrono::milliseconds(50)).has_value());
}

// An I/O thread posts without the run lock and wakes the waiting thread.
TEST_F(Events, APostFromAnotherOsThreadWakesTheWaiter) {
  const int self = threadNumber();
  std::thread poster([self] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Event accepted(event::kAccepted, 0, 3);
    accepted.text = "typed";
    postEvent(self, accepted);
  });
  const std::optional<Event> got = waitEvent({}, std::chrono::seconds(5));
  poster.join();
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->control, 3);
  EXPECT_EQ(got->text, "typed");
  EXPECT_FALSE(postEvent(kMaxThreads, withCode(1)) && !threadRuns(kMaxThreads));
}

}  // namespace
}  // namespace corvane
