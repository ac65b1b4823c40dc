// Thread registry: start values, names, numbers, parents, the thread limit and
// what a thread's end cleans up.
#include "modules/zt/tests/zt_fixture.h"

namespace corvane::testing {
namespace {

using Registry = FrameThread;

TEST_F(Registry, StartValuesArriveInOrderAndTheThreadIsFoundByName) {
  std::string proc, threadName, received;
  int32_t count = 0;
  int32_t parent = -1;
  const int32_t thread = start(
      [&] {
        ZTTHREADRUNNING("Order Entry", {kTypeFuncNam, proc}, {}, {kTypeStr, threadName}, {kTypeInt, count});
        parent = ZTPARENT();
        received = ZTTHREADNAME(0);
        awaitSignal();
        ZTTHREADSTOP("Order Entry");
      },
      {kTypeFuncNam, "soView"}, {kTypeStr, "Order Entry"}, {kTypeInt, 12});
  ASSERT_NE(thread, 0);
  while (zt_glob.ZTPENDINGTHREADSTARTS != 0) ZTTHREADYIELD(0, false);
  EXPECT_EQ(ZTTHREADNUMBER("order entry"), thread);
  EXPECT_EQ(ZTTHREADNAME(thread), "Order Entry");
  ZTSIGNAL(thread);
  joinThread(thread);
  EXPECT_EQ(proc, "soView");
  EXPECT_EQ(threadName, "Order Entry");
  EXPECT_EQ(count, 12);
  EXPECT_EQ(parent, frame_);
  EXPECT_EQ(received, "Order Entry");
  EXPECT_EQ(ZTTHREADNAME(thread), "");
  EXPECT_EQ(ZTTHREADNUMBER("Order Entry"), 0);
  EXPECT_TRUE(shown_.errors().empty());
}

TEST_F(Registry, NumbersFromTextAndDefaultNames) {
  zt_glob.ZTACTIVETHREAD = 3;
  EXPECT_EQ(ZTTHREADNUMBER("0"), 3);
  EXPECT_EQ(ZTTHREADNUMBER(""), 3);
  EXPECT_EQ(ZTTHREADNUMBER("5"), 5);  // even when thread 5 is free
  EXPECT_EQ(ZTTHREADNUMBER("100"), 100);
  EXPECT_EQ(ZTTHREADRESUME("100"), 0);  // beyond the registry: no such thread
  EXPECT_EQ(ZTTHREADRESUME("-5"), 0);
  zt_glob.ZTACTIVETHREAD = 0;
  ZTTHREADSETNAME(0, "");
  EXPECT_EQ(ZTTHREADNAME(0), "Thread#:" + std::to_string(frame_));
  EXPECT_EQ(ZTTHREADNAME(65), "Thread#:65");
  ZTTHREADSETNAME(0, std::string(70, 'x'));
  EXPECT_EQ(ZTTHREADNAME(0), std::string(64, 'x'));
  ZTTHREADSETNAME(0, "Frame");
  EXPECT_EQ(ZTTHREADCOLOUR(0, 0x00FF00), -1);
  EXPECT_EQ(ZTTHREADCOLOUR(0), 0x00FF00);
  EXPECT_EQ(ZTTHREADCOLOUR(70, 5), -1);
}

TEST_F(Registry, TheSixtyFifthThreadIsRefusedWithTheLimitMessage) {
  std::vector<int32_t> threads;
  while (threadsRunning() < kMaxThreads) threads.push_back(start(worker("Worker")));
  EXPECT_EQ(ZTTHREADSTART(worker("One too many")), 0);
  ASSERT_FALSE(shown_.messages().empty());
  EXPECT_EQ(shown_.messages().back().text, "Too many threads in use. Limit is 64");
  EXPECT_EQ(shown_.messages().back().title, "ztThreadStart");
  EXPECT_EQ(zt_glob.ZTPENDINGTHREADSTARTS, 0);
  for (int32_t thread : threads) ZTSIGNAL(thread);
}

// A thread that fails before it reports that it runs gives back its pending
// start, so that the window gate opens for the next start.
TEST_F(Registry, AThreadThatFailsBeforeItRunsDoesNotBlockLaterStarts) {
  const int32_t failed = start([] { throw std::runtime_error("cannot open its window"); });
  joinThread(failed);
  EXPECT_EQ(zt_glob.ZTPENDINGTHREADSTARTS, 0);
  const int32_t next = start(worker("Next"));
  EXPECT_EQ(next, failed);
  while (zt_glob.ZTPENDINGTHREADSTARTS != 0) ZTTHREADYIELD(0, false);
  EXPECT_EQ(ZTTHREADNUMBER("Next"), next);
  ZTSIGNAL(next);
}

TEST_F(Registry, MessagesLeftForAThreadNumberAreGoneWhenItIsNextStarted) {
  const int32_t next = frame_ + 1;
  ZTPUTMESSAGE(next, -54, "left over");
  std::string name;
  int16_t afterStart = -1;
  const int32_t thread = start(
      [&] {
        ZTTHREADRUNNING("Fresh", {kTypeStr, name});
        afterStart = ZTISMESSAGE();
        ZTTHREADSTOP("Fresh");
      },
      {kTypeStr, "Fresh"});
  EXPECT_EQ(thread, next);
  joinThread(thread);
  EXPECT_EQ(name, "Fresh");
  EXPECT_EQ(afterStart, 0);
}

TEST_F(Registry, StopReparentsChildrenAndWarnsAboutUnreadMessagesAndAWrongName) {
  int32_t child = 0;
  int32_t childParent = -1;
  const int32_t parent = start([&] {
    ZTTHREADRUNNING("Parent");
    child = ZTTHREADSTART([&] {
      ZTTHREADRUNNING("Child");
      awaitSignal();
      childParent = ZTPARENT();
      ZTTHREADSTOP("Child");
    });
    while (zt_glob.ZTPENDINGTHREADSTARTS != 0) ZTTHREADYIELD(0, false);
    ZTPUTMESSAGE(threadNumber(), kTypeInt, 42);
    ZTTHREADSTOP("Someone");
  });
  joinThread(parent);
  ASSERT_NE(child, 0);
  ZTSIGNAL(child);
  joinThread(child);
  EXPECT_EQ(childParent, frame_);
  const std::vector<ShownMessage> messages = shown_.messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].text, "Someone attempted to stop Parent");
  EXPECT_EQ(messages[1].text, "Un-read messages for thread!\n\nFirst is:\n[42]");
  EXPECT_EQ(messages[1].title, "ztThreadStop");
}

TEST_F(Registry, RunningOnTopOfANamedThreadIsReportedAndTheNewNameWins) {
  const int32_t thread = start([] {
    ZTTHREADSETNAME(0, "Stale");
    ZTTHREADRUNNING("Fresh");
    ZTTHREADSTOP("Fresh");
  });
  joinThread(thread);
  const std::vector<ShownError> errors = shown_.errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].cause, "ztThreadRunning:Fresh attempted to run on top of Stale");
  EXPECT_EQ(errors[0].code, -9);
}

}  // namespace
}  // namespace corvane::testing
