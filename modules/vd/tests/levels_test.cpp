// The levels of overrides over the system values: loads, reloads and unloads in
// either order, one table's records displacing each other.
#include <map>

#include "modules/vd/tests/defaults_fixture.h"

namespace corvane::vd_test {
namespace {

class Levels : public Defaults {
 protected:
  void SetUp() override {
    Defaults::SetUp();
    addOverride(kAsu, 5, kA, 20);
    addOverride(kAsu, 5, kB, 21);
    addOverride(kCsh, 100, kA, 30);
    startStation();
  }
  static std::string values() {
    return std::to_string(valueOf(kA)) + " " + std::to_string(valueOf(kB)) + " " + std::to_string(valueOf(kC));
  }
};

struct Step {
  std::string_view op;        // "L" load, "U" unload by handle, "*" unload all; then the owner
  std::string_view expected;  // the values of A, B and C after the step
};
struct LevelCase {
  std::string_view name;
  std::vector<Step> steps;
};

// Owners: u the user (asu 5), a customer A (csh 100), b customer B (csh 200).
// The system values are 0; the site sets A to 10.
const LevelCase kCases[] = {
    {"a second load of the latest level counts a use",
     {{"Lu", "20 21 0"}, {"Lu", "20 21 0"}, {"Uu", "20 21 0"}, {"Uu", "10 0 0"}}},
    {"unloading all takes one use of every level",
     {{"Lu", "20 21 0"}, {"Lu", "20 21 0"}, {"*", "20 21 0"}, {"Uu", "0 0 0"}}},
    {"customer B displaces customer A",
     {{"Lu", "20 21 0"}, {"La", "30 21 32"}, {"Lb", "20 41 0"}, {"Ub", "30 21 32"}, {"Ua", "20 21 0"}}},
    {"a level unloaded under a later one is gone when that goes",
     {{"La", "30 0 32"}, {"Lu", "20 21 32"}, {"Ua", "20 21 0"}, {"Uu", "10 0 0"}}},
    {"customer A unloaded under customer B",
     {{"La", "30 0 32"}, {"Lb", "10 41 0"}, {"Ua", "10 41 0"}, {"Ub", "10 0 0"}}},
    {"handle 0 and a handle not loaded change nothing", {{"La", "30 0 32"}, {"U0", "30 0 32"}, {"U9", "30 0 32"}}},
};

TEST_F(Levels, LoadsAndUnloadsInEitherOrder) {
  const std::map<char, std::pair<int16_t, int32_t>> owners = {{'u', {kAsu, 5}}, {'a', {kCsh, 100}}, {'b', {kCsh, 200}}};
  ASSERT_EQ(values(), "10 0 0");
  for (const LevelCase& c : kCases) {
    SCOPED_TRACE(c.name);
    std::map<char, int32_t> handles = {{'0', 0}, {'9', 99}};
    for (const Step& step : c.steps) {
      const char owner = step.op.size() > 1 ? step.op[1] : ' ';
      if (step.op[0] == 'L') {
        const int32_t handle = VDLOAD(owners.at(owner).first, owners.at(owner).second);
        EXPECT_NE(handle, 0);
        handles[owner] = handle;
      } else if (step.op[0] == 'U') {
        VDUNLOAD(handles.at(owner));
      } else {
        VDUNLOAD();
      }
      EXPECT_EQ(values(), step.expected) << step.op;
    }
    // Back to the start: nothing but the site and station levels.
    resetLevels();
    ASSERT_TRUE(VDSYSTEMLOAD(0));
    ASSERT_EQ(values(), "10 0 0");
  }
}

TEST_F(Levels, ALoadThatIsNotTheLatestGetsANewInstanceAndTheOwnerIsListedTwice) {
  const int32_t first = VDLOAD(kCsh, 100);
  EXPECT_EQ(first, 3);  // after the site (1) and the station (2)
  EXPECT_EQ(VDLOAD(kCsh, 100), first);
  VDLOAD(kAsu, 5);
  const int32_t again = VDLOAD(kCsh, 100);
  EXPECT_EQ(again, 5);
  EXPECT_EQ(std::count_if(vdLoadList.begin(), vdLoadList.end(), [](const VdLoadEntry& e) { return e.RECNO == 100; }), 2);
  EXPECT_EQ(vdLoadList.front().FILENO, kAsu);  // in owner order, the newest load of an owner first
  EXPECT_EQ(VDLOAD(0, 5), 0);
  EXPECT_EQ(VDLOAD(kCsh, 0), 0);
}

TEST_F(Levels, OnlyLoadedLevelsTellTheOwningModule) {
  RecordingAs as;
  resetLevels();
  ASSERT_TRUE(VDSYSTEMLOAD(0));
  const int16_t a = VDNUMBER(kA);
  EXPECT_EQ(as.told, std::vector<int16_t>{a});  // the site's override; the system values told nobody
  as.told.clear();
  const int32_t handle = VDLOAD(kCsh, 100);
  VDUNLOAD(handle);
  const int16_t c = VDNUMBER(kC);
  EXPECT_EQ(as.told, (std::vector<int16_t>{a, c, a, c}));
  VDSYSTEMUNLOAD();
  EXPECT_EQ(vdLoadInstance, 0);
  EXPECT_TRUE(vdLoadList.empty());
  EXPECT_EQ(valueOf(kA), 0);
}

}  // namespace
}  // namespace corvane::vd_test
