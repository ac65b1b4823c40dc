// Procedure threads: numbering, the start hand-shake, turn-taking under the run
// lock, blocking calls outside it, and per-thread data blocks.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <vector>

#include "runtime/threads/threads.h"

namespace corvane {
namespace {

// The test's own thread is a procedure thread holding the run lock, as the
// main program's frame thread is.
class ProcedureThreads : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(adoptThread(), 0); }
  void TearDown() override {
    for (int number : started_) joinThread(number);
    leaveThread();
  }
  int start(ThreadBody body) {
    const int number = startThread(std::move(body));
    if (number != 0) started_.push_back(number);
    return number;
  }
  std::vector<int> started_;
};

TEST_F(ProcedureThreads, StartHandsOutTheLowestFreeNumberAndReturnsOnceTheThreadRuns) {
  const int self = threadNumber();
  std::atomic<int> seen{0};
  const int first = start([&] { seen = threadNumber(); });
  EXPECT_EQ(first, self + 1);
  EXPECT_TRUE(threadRuns(first));  // it waits for the run lock this test holds
  joinThread(first);
  EXPECT_EQ(seen, first);
  EXPECT_FALSE(threadRuns(first));
  EXPECT_EQ(start([] {}), first);  // the number is free again
}

TEST_F(ProcedureThreads, NoMoreThan64ThreadsAndAThrowingBodyEndsOnlyItsThread) {
  std::vector<int> numbers;
  for (int i = threadsRunning(); i < kMaxThreads; ++i) {
    const int number = start([] { waitEvent(); });
    ASSERT_NE(number, 0);
    numbers.push_back(number);
  }
  EXPECT_EQ(startThread([] {}), 0);
  for (int number : numbers) postEvent(number, Event(event::kUser));
  for (int number : numbers) joinThread(number);
  const int thrower = start([] { throw std::runtime_error("fault in a procedure"); });
  joinThread(thrower);
  EXPECT_FALSE(threadRuns(thrower));
}

// Module code between two waits never overlaps with another thread's.
TEST_F(ProcedureThreads, TwoThreadsNeverRunAtTheSameTime) {
  std::atomic<int> inside{0};
  std::atomic<int> overlaps{0};
  const auto body = [&] {
    for (int round = 0; round < 200; ++round) {
      if (++inside != 1) ++overlaps;
      for (int spin = 0; spin < 50; ++spin) std::this_thread::yield();
      --inside;
      yieldRunLock();
    }
  };
  for (int i = 0; i < 4; ++i) start(body);
  for (int number : started_) joinThread(number);
  EXPECT_EQ(overlaps, 0);
}

// Once all threads wait, a yield lets every other thread run once first.
TEST_F(ProcedureThreads, YieldsGoRoundInTurn) {
  constexpr int kThreads = 3;
  std::atomic<int> arrived{0};
  std::vector<int> order;
  const auto body = [&] {
    ++arrived;
    while (arrived < kThreads) yieldRunLock();
    yieldRunLock();  // every thread now waits in line
    for (int round = 0; round < 5; ++round) {
      order.push_back(threadNumber());
      yieldRunLock();
    }
  };
  for (int i = 0; i < kThreads; ++i) start(body);
  for (int number : started_) joinThread(number);
  ASSERT_EQ(order.size(), 15u);
  for (std::size_t i = kThreads; i < order.size(); ++i) EXPECT_EQ(order[i], order[i - kThreads]) << i;
}

// A thread blocked in a socket read has let the run lock go: the writer runs.
TEST_F(ProcedureThreads, ABlockingCallLetsOthersRun) {
  int fds[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  char got = 0;
  start([&] {
    runBlocking([&] {
      pollfd wait{fds[0], POLLIN, 0};
      if (::poll(&wait, 1, 5000) == 1) (void)::read(fds[0], &got, 1);
    });
  });
  start([&] { (void)::write(fds[1], "x", 1); });
  for (int number : started_) joinThread(number);
  EXPECT_EQ(got, 'x');
  ::close(fds[0]);
  ::close(fds[1]);
}

struct Block {
  int value = 0;
};

TEST_F(ProcedureThreads, DataBlocksAreFreshForEachThreadAndReadableByNumber) {
  std::atomic<int> firstSaw{-1};
  std::atomic<int> secondSaw{-1};
  const int first = start([&] {
    firstSaw = threadBlock<Block>().value;
    threadBlock<Block>().value = 7;
    waitEvent();
  });
  yieldRunLock();
  while (threadBlockOf<Block>(first) == nullptr) yieldRunLock();
  EXPECT_EQ(threadBlockOf<Block>(first)->value, 7);
  postEvent(first, Event(event::kUser));
  joinThread(first);
  EXPECT_EQ(threadBlockOf<Block>(first), nullptr);
  const int second = start([&] { secondSaw = threadBlock<Block>().value; });
  joinThread(second);
  EXPECT_EQ(second, first);
  EXPECT_EQ(firstSaw, 0);
  EXPECT_EQ(secondSaw, 0);
}

}  // namespace
}  // namespace corvane
