// The lifecycle protocol: start, finish and stop orders of all 35 modules, the
// run-once and failure rules of START, PREINIT at stop, and RUN's four opcodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "modules/common/module.h"
#include "modules/common/module_list.h"
#include "modules/gx/gx.h"
#include "modules/gx/tests/shown_dialogs.h"
#include "modules/zx/glob.h"
#include "modules/zx/zx.h"

namespace corvane {
namespace {

using testing::ShownDialogs;

std::vector<std::string> split(std::string_view text) {
  std::vector<std::string> words;
  for (std::size_t pos = 0; pos < text.size(); pos += 3) words.emplace_back(text.substr(pos, 2));
  return words;
}

// Module ids ordered by one of their start numbers (modules without one left out).
std::vector<std::string> orderBy(int32_t Module::*number) {
  std::vector<std::pair<int32_t, std::string>> numbered;
  for (int index = 1; index <= kModuleCount; ++index) {
    const Module& module = moduleAt(index);
    if (module.*number != 0) numbered.emplace_back(module.*number, std::string(module.id()));
  }
  std::sort(numbered.begin(), numbered.end());
  std::vector<std::string> ids;
  for (auto& entry : numbered) ids.push_back(entry.second);
  return ids;
}

bool allStopped() {
  for (int index = 1; index <= kModuleCount; ++index)
    if (moduleAt(index).PreStartNo != 0 || moduleAt(index).PostStartNo != 0) return false;
  return zx_glob.ZXSTARTCLOCK == 0;
}

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(allStopped()); }
  void TearDown() override {
    ZXMAINSTOP();
    zx_glob.ZXSHUTTINGDOWN = 0;
    setSplashListener(nullptr);
    EXPECT_TRUE(allStopped());
  }
};

TEST_F(Lifecycle, AllModulesStartDepthFirstAndStopInReverse) {
  ASSERT_TRUE(ZXSTARTALL());
  EXPECT_EQ(zx_glob.ZXSTARTCLOCK, 70);
  EXPECT_EQ(orderBy(&Module::PreStartNo),
            split("zb zx zv zu zt zs zf zd um xp wo vd tr hl gx mc so sd rs qa as op ol kd ls ix bm nm js ms po en dr cs fr"));
  EXPECT_EQ(orderBy(&Module::PostStartNo),
            split("ls kd ix bm ol op dr fr cs en po ms js nm as qa rs sd so mc gx hl tr vd wo xp um zd zf zs zt zu zv zx zb"));

  // Each pass of the countdown stops the one module that finished at that number.
  std::vector<std::string> stopped;
  int passes = 0;
  while (zx_glob.ZXSTARTCLOCK > 0) {
    std::array<int32_t, kModuleCount> before{};
    for (int index = 1; index <= kModuleCount; ++index) before[index - 1] = moduleAt(index).PostStartNo;
    ZXSTOPALL();
    for (int index = 1; index <= kModuleCount; ++index)
      if (before[index - 1] != 0 && moduleAt(index).PostStartNo == 0) stopped.emplace_back(moduleAt(index).id());
    --zx_glob.ZXSTARTCLOCK;
    ++passes;
  }
  EXPECT_EQ(passes, 70);
  EXPECT_EQ(stopped,
            split("zb zx zv zu zt zs zf zd um xp wo vd tr hl gx mc so sd rs qa as nm js ms po en cs fr dr op ol bm ix kd ls"));
}

TEST_F(Lifecycle, StartRunsOnceAndRefusesWhenToldNotToGo) {
  Module& rs = moduleById("rs");
  EXPECT_FALSE(rs.START(false));
  EXPECT_EQ(rs.PreStartNo, 0);
  EXPECT_EQ(zx_glob.ZXSTARTCLOCK, 0);

  ASSERT_TRUE(rs.START(true));
  const int32_t counter = zx_glob.ZXSTARTCLOCK;
  std::vector<std::string> splash;
  ZXOPENSPLASH();
  setSplashListener([&](std::string_view text) { splash.emplace_back(text); });
  EXPECT_TRUE(rs.START(true));
  ZXCLOSESPLASH();
  EXPECT_EQ(zx_glob.ZXSTARTCLOCK, counter);
  EXPECT_TRUE(splash.empty());
}

TEST_F(Lifecycle, ModuleStartedAloneStartsItsChainFirst) {
  ASSERT_TRUE(moduleById("bm").START(true));
  const Module& bm = moduleById("bm");
  const Module& zx = moduleById("zx");
  EXPECT_EQ(bm.PreStartNo, 1);
  EXPECT_EQ(zx.PreStartNo, 2);  // zx leads bm's chain
  EXPECT_EQ(bm.PostStartNo, zx_glob.ZXSTARTCLOCK);
  int32_t highest = 0;
  for (int index = 1; index <= kModuleCount; ++index) highest = std::max(highest, moduleAt(index).PostStartNo);
  EXPECT_EQ(highest, bm.PostStartNo);
}

// A module whose start fails: every START after it in a chain returns false
// without work, and the countdown still brings every module back.
class FailingStart : public Module {
 public:
  FailingStart() : Module("zv") {}
  bool START(bool) override { return false; }
};

TEST_F(Lifecycle, FailedDependencyStopsTheStart) {
  FailingStart failing;
  ModuleSubstitute substitute(moduleIndex("zv"), failing);
  EXPECT_FALSE(ZXSTARTALL());
  const Module& zb = moduleById("zb");
  const Module& zx = moduleById("zx");
  EXPECT_EQ(zb.PreStartNo, 1);
  EXPECT_EQ(zb.PostStartNo, 0);
  EXPECT_EQ(zx.PreStartNo, 2);
  EXPECT_EQ(zx.PostStartNo, 0);
  EXPECT_EQ(zx_glob.ZXSTARTCLOCK, 2);  // one number for each module whose dependencies failed
}

class PreinitProbe : public Module {
 public:
  explicit PreinitProbe(std::string_view id, bool answer) : Module(id), answer_(answer) {}
  bool PREINIT() override {
    ++calls;
    return answer_;
  }
  int calls = 0;

 private:
  bool answer_;
};

TEST_F(Lifecycle, PreinitStopsAtFirstRefusalUnlessTheSystemStops) {
  PreinitProbe refusing("mc", false);
  PreinitProbe after("kd", true);  // later than mc in reverse order
  ModuleSubstitute mc(moduleIndex("mc"), refusing);
  ModuleSubstitute kd(moduleIndex("kd"), after);
  std::vector<std::string> splash;
  ZXOPENSPLASH();
  setSplashListener([&](std::string_view text) { splash.emplace_back(text); });

  EXPECT_FALSE(ZXNOTIFYSTART());
  EXPECT_EQ(refusing.calls, 1);
  EXPECT_EQ(after.calls, 0);
  EXPECT_EQ(splash.front(), "zx:System Foundation - Loading...");
  EXPECT_EQ(splash.back(), "mc:Materials Catalogue - Loading...");

  splash.clear();
  EXPECT_TRUE(ZXNOTIFYSTOP());
  EXPECT_EQ(refusing.calls, 2);
  EXPECT_EQ(after.calls, 1);
  EXPECT_TRUE(splash.empty());
  ZXCLOSESPLASH();
}

// ---- RUN

void noop(std::span<std::string>) {}
int ran = 0;
void countRun(std::span<std::string> params) {
  ++ran;
  if (!params.empty()) params[0] = "done";
}
constexpr std::array<int16_t, 2> kFuncTypes{7, 12};
constexpr std::array<int16_t, 5> kContactTypes{1, 2, 3, 4, 5};

constexpr std::array<RunEntry, 4> kTable{{
    {"zxFirst", "MENU", "First", 'P', "The first procedure", {}, countRun},
    {"zxWindow", "WIND", "Window", 'W', "Needs a record", {}, noop},
    {"zxFunc", "FUNC", "Func", 'P', "A function", kFuncTypes, countRun},
    {"csGetContact", "DROP", "Contact", 'O', "+Long,+Long,+Long,+Long,+Long", kContactTypes, countRun},
}};

class Run : public ::testing::Test {
 protected:
  void SetUp() override { shown_.reset(); }
  std::string lastError() const { return shown_.errors().empty() ? "" : shown_.errors().back().cause; }
  ShownDialogs shown_;
  Module zx{"zx", kTable};
};

TEST_F(Run, NextNameWalksTheTable) {
  struct Case {
    std::string given;
    std::string next;
  };
  for (const Case& c : std::vector<Case>{{"", "zxFirst"},
                                         {"  ", "zxFirst"},
                                         {"zxfirst", "zxWindow"},
                                         {"csGetContact", ""},
                                         {"unknown", ""}}) {
    std::string name = c.given;
    EXPECT_EQ(zx.RUN(1, name), kRunDone) << c.given;
    EXPECT_EQ(name, c.next) << c.given;
  }
}

TEST_F(Run, KindSetsParameterTypes) {
  std::array<std::string, 3> params{"x", "x", "x"};
  std::string kind;
  std::string name = "ZXFUNC";
  EXPECT_EQ(zx.RUN(2, name, 3, params, &kind), kRunDone);
  EXPECT_EQ(kind, "FUNC");
  EXPECT_EQ(params, (std::array<std::string, 3>{"7", "12", "0"}));

  name = "zxWindow";
  EXPECT_EQ(zx.RUN(2, name, 3, params, &kind), kRunDone);
  EXPECT_EQ(kind, "WIND");
  EXPECT_EQ(params, (std::array<std::string, 3>{"0", "0", "0"}));

  name = "nothing";
  EXPECT_EQ(zx.RUN(2, name, 3, params, &kind), kRunNotFound);
  EXPECT_EQ(kind, "????");
  EXPECT_TRUE(shown_.errors().empty());
}

TEST_F(Run, RunCallsTheProcedureOrReportsWhyNot) {
  ran = 0;
  std::array<std::string, 2> params;
  std::string name = "zxFunc";
  EXPECT_EQ(zx.RUN(3, name, 2, params), kRunDone);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(params[0], "done");

  struct Case {
    std::string module;
    std::string name;
    int16_t slots;
    int32_t code;
    std::string text;
  };
  for (const Case& c : std::vector<Case>{
           {"zx", "missing  ", 0, kRunBadArgument, "zxRun: Called with illegal FuncName [missing]"},
           {"rs", "zxWindow", 0, kRunBadArgument, "rsRun:zxWindow: Cannot be executed symbolically"},
           {"cs", "csGetContact", 2, kRunNotReady, "csRun:csGetContact needs space for 5 parameters."},
       }) {
    Module module{c.module, kTable};
    std::string procName = c.name;
    EXPECT_EQ(module.RUN(3, procName, c.slots, params), c.code) << c.name;
    EXPECT_EQ(lastError(), c.text);
  }
  EXPECT_EQ(ran, 1);
}

TEST_F(Run, DescribeNeedsThreeSlots) {
  std::array<std::string, 3> params;
  std::string name = "zxFirst";
  EXPECT_EQ(zx.RUN(4, name, 3, params), kRunDone);
  EXPECT_EQ(params, (std::array<std::string, 3>{"First", "P", "The first procedure"}));

  EXPECT_EQ(zx.RUN(4, name, 2, params), kRunBadArgument);
  EXPECT_EQ(lastError(), "zxRun:Describe: Must have 3 parameters");
  name = "other";
  EXPECT_EQ(zx.RUN(4, name, 3, params), kRunBadArgument);
  EXPECT_EQ(lastError(), "zxRun: Called with illegal FuncName [other]");
  EXPECT_EQ(zx.RUN(9, name), kRunNotReady);
  EXPECT_EQ(lastError(), "zxRun: Called with illegal OpCode [9]");
}

TEST(About, TitleAndVersionFromTheBuild) {
  int32_t date = 0;
  int32_t time = 0;
  int16_t number = 0;
  std::string title;
  moduleById("zx").ABOUT(date, time, number, title);
  EXPECT_EQ(title, "zx:System Foundation");
  EXPECT_GT(date, 80000);  // after the year 2020
  EXPECT_GE(time, 1);
  EXPECT_LE(time, 8640001);

  std::string version, stamps, buildTime;
  moduleById("as").SETVERSION(version, stamps, buildTime);
  EXPECT_TRUE(version.starts_with("21.3.")) << version;
  EXPECT_EQ(stamps.size(), 90u);
  EXPECT_EQ(buildTime.size(), 17u);  // dd/mm/yy hh:mm:ss
}

}  // namespace
}  // namespace corvane
