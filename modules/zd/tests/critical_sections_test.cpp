// Numbered critical sections: ids, per-thread depths and the fatal misuses.
#include <gtest/gtest.h>

#include <vector>

#include "modules/zd/zd.h"
#include "runtime/threads/threads.h"

namespace corvane {
namespace {

using ::testing::ExitedWithCode;

class CriticalSections : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
  void TearDown() override {
    for (int32_t id : made_) ZDCSKILL(id);
  }
  int32_t make() { return made_.emplace_back(ZDCSMAKE()); }
  void kill(int32_t id) {
    ZDCSKILL(id);
    std::erase(made_, id);
  }
  std::vector<int32_t> made_;
};

TEST_F(CriticalSections, MakeTakesTheLowestFreeIdAndAKilledIdComesBackFirst) {
  for (int32_t expected = 1; expected <= 8; ++expected) EXPECT_EQ(make(), expected);
  EXPECT_EXIT(ZDCSMAKE(), ExitedWithCode(1), "zdCSMake: Run out of CS ids, limit is \\[8\\]");
  kill(3);
  EXPECT_EQ(make(), 3);
}

TEST_F(CriticalSections, MisusedIdsStopTheProgramNamingTheId) {
  const int32_t id = make();
  struct Case {
    int32_t id;
    const char* message;
  };
  const Case cases[] = {
      {0, "zdCSCheck: Given illegal CS id \\[0\\]"},
      {9, "zdCSCheck: Given illegal CS id \\[9\\]"},
      {id + 1, "zdCSCheck: Attempt to use CS id \\[2\\] when not been made"},
  };
  for (const Case& c : cases) EXPECT_EXIT(ZDCSENTER(c.id), ExitedWithCode(1), c.message) << c.id;
  EXPECT_EXIT(ZDCSLEAVE(0), ExitedWithCode(1), "illegal CS id \\[0\\]");
  EXPECT_EXIT(ZDCSKILL(9), ExitedWithCode(1), "illegal CS id \\[9\\]");
}

TEST_F(CriticalSections, EntriesNestPerThreadAndAnExtraLeaveStops) {
  const int32_t id = make();
  ZDCSENTER(id);
  ZDCSENTER(id);
  // Another thread enters and leaves the same id without waiting for this one.
  bool otherDone = false;
  ASSERT_NE(adoptThread(), 0);
  const int other = startThread([&] {
    ZDCSENTER(id);
    ZDCSLEAVE(id);
    otherDone = true;
  });
  joinThread(other);
  leaveThread();
  EXPECT_TRUE(otherDone);
  ZDCSLEAVE(id);
  ZDCSLEAVE(id);
  EXPECT_EXIT(ZDCSLEAVE(id), ExitedWithCode(1), "zdCSLeave: Called out of context!");
}

TEST(CriticalSectionCounters, IncAndDecChangeTheCounterInPlace) {
  int32_t counter = 41;
  EXPECT_EQ(ZDCSINC(counter), 42);
  EXPECT_EQ(counter, 42);
  EXPECT_EQ(ZDCSDEC(counter), 41);
  EXPECT_EQ(counter, 41);
}

}  // namespace
}  // namespace corvane
