// Thread messages and signals.
#include "modules/zt/tests/zt_fixture.h"

namespace corvane::testing {
namespace {

using Messages = FrameThread;

TEST_F(Messages, EachReceiverReadsFirstInFirstOutAndAWrongTypeLosesTheMessage) {
  ZTPUTMESSAGE(frame_, kTypeInt, 1);
  ZTPUTMESSAGE(frame_ + 1, kTypeStr, "for another thread");
  ZTPUTMESSAGE(frame_, -54, std::string(70, 't'));
  EXPECT_EQ(ZTISMESSAGE(), 46);
  std::string value;
  int32_t from = 0;
  EXPECT_EQ(ZTGETMESSAGE(&from, 54, value), -9);
  ASSERT_EQ(shown_.errors().size(), 1u);
  EXPECT_EQ(shown_.errors()[0].cause, "ztPopMessage: Wrong message type. Expected:Str (54), got:Int (46)");
  EXPECT_EQ(ZTISMESSAGE(), 54);  // the positive number, though queued as text
  EXPECT_EQ(ZTGETMESSAGE(&from, -54, value), 0);
  EXPECT_EQ(value, std::string(64, 't'));
  EXPECT_EQ(from, frame_);
  EXPECT_EQ(ZTGETMESSAGE(nullptr, 46, value), kNoMessage);
  EXPECT_EQ(shown_.errors().back().cause, "ztPopMessage: Cannot GET message for thread#" + std::to_string(frame_));
  EXPECT_EQ(ztPopMessage(0, nullptr, 46, {}, true), kNoMessage);
  EXPECT_EQ(shown_.errors().size(), 2u);
  EXPECT_EQ(ztPopMessage(frame_ + 1, nullptr, kTypeStr, value, true), 0);
  EXPECT_EQ(value, "for another thread");
}

TEST_F(Messages, SignalsArriveAsEventsAndOnlyTheSenderSignalPassesShutDown) {
  struct Case {
    void (*post)(int32_t);
    bool (*is)();
  };
  const Case cases[] = {{ZTSIGNALIDLE, ZTISIDLE},
                        {ZTSIGNALBUSY, ZTISBUSY},
                        {ZTSIGNALFILEIDLE, ZTISFILEIDLE},
                        {ZTSIGNALSTOPLL, ZTISSTOPLL}};
  for (const Case& c : cases) {
    c.post(0);
    waitEvent();
    EXPECT_TRUE(c.is());
    EXPECT_EQ(ZTISSIGNAL(), 0);
  }
  zx_glob.ZXSHUTTINGDOWN = 1;
  for (const Case& c : cases) c.post(0);
  ZTSIGNAL(0);
  EXPECT_EQ(pendingEvents(), 1u);
  waitEvent();
  EXPECT_EQ(currentEvent().code, 1024 + frame_);
  EXPECT_EQ(ZTISSIGNAL(), frame_);
}

TEST_F(Messages, ASignalFromAnotherThreadNamesItsSender) {
  int32_t sender = 0;
  const int32_t thread = start([&] {
    ZTTHREADRUNNING("Receiver");
    sender = awaitSignal();
    ZTTHREADSTOP("Receiver");
  });
  ZTSIGNAL(thread);
  joinThread(thread);
  EXPECT_EQ(sender, frame_);
}

}  // namespace
}  // namespace corvane::testing
