// The debug module: its settings from the local context file, its run table,
// its start and stop, and the debugger break.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <unistd.h>

#include "modules/gx/gx.h"
#include "modules/gx/tests/shown_dialogs.h"
#include "modules/zd/event_log.h"
#include "modules/zd/glob.h"
#include "modules/zd/zd.h"
#include "modules/zx/glob.h"
#include "modules/zx/zx.h"

namespace corvane {
namespace {

using testing::ShownDialogs;

namespace fs = std::filesystem;

class DebugSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / fmt::format("corvane-zds-{}", ::getpid());
    fs::create_directories(folder_);
    zx_glob.ZXINIFILENAME = (folder_ / "corvane.set").string();
    zx_glob.ZXSHUTTINGDOWN = 0;
    gxINIResetCache();
  }
  void TearDown() override {
    ZDLOGOFF();
    fs::remove_all(folder_);
  }
  void settings(std::string_view text) const { std::ofstream(zx_glob.ZXINIFILENAME, std::ios::binary) << text; }
  static std::array<uint8_t, 6> switches() {
    return {zd_glob.ZDLOGENABLE, zd_glob.ZDLOGDEBUGENABLE, zd_glob.ZDLOGEVENTENABLE,
            zd_glob.ZDLOGENTRYENABLE, zd_glob.ZDLOGEXITENABLE, zd_glob.ZDLOGTRACEENABLE};
  }
  fs::path folder_;
};

TEST_F(DebugSettingsTest, NoDebugSectionGivesTheDefaults) {
  settings("[Other]\r\nzdLogEnable=1\r\n");
  ASSERT_TRUE(ZDPREINIT());
  EXPECT_EQ(switches(), (std::array<uint8_t, 6>{0, 0, 1, 1, 1, 1}));
  EXPECT_EQ(zd_glob.ZDLOGFILENAME, "");
  EXPECT_EQ(zdProfilerEnabled, 0);
  ZDLOGTRACE("off");
  EXPECT_EQ(zdLogSequence(), 0);
  ZDLOGON();  // from the event log window: all four types are recorded
  ZDLOGEVENT("e");
  ZDLOGENTRY("n");
  ZDLOGEXIT("x");
  ZDLOGTRACE("t");
  EXPECT_EQ(zdLogSequence(), 4);
}

TEST_F(DebugSettingsTest, TheSectionSetsEverySwitch) {
  const fs::path logFile = folder_ / "zd.log";
  { std::ofstream(logFile) << "the last session's records\n"; }
  settings(fmt::format("[debug]\r\nZDLOGENABLE = 1\r\nzdLogDebugEnable=0\r\nzdLogEventEnable=0\r\n"
                       "zdLogEntryEnable=1.0\r\nzdLogExitEnable=yes\r\nzdLogTraceEnable= 1 \r\n"
                       "zdLogFileName={}\r\nzdProfilerEnabled=1\r\n",
                       logFile.string()));
  ASSERT_TRUE(ZDPREINIT());
  EXPECT_EQ(switches(), (std::array<uint8_t, 6>{1, 0, 0, 1, 0, 1}));
  EXPECT_EQ(zd_glob.ZDLOGFILENAME, logFile.string());
  EXPECT_EQ(zdProfilerEnabled, 1);
  EXPECT_TRUE(zdLogFileOpen());
  EXPECT_EQ(fs::file_size(logFile), 0u);  // emptied at every start
  EXPECT_EQ(zdLogSequence(), 0);
  ZDLOGTRACE("started");
  EXPECT_GT(fs::file_size(logFile), 0u);
}

TEST_F(DebugSettingsTest, LoggingWithoutAFileNameFillsTheBufferOnly) {
  settings("[Debug]\r\nzdLogEnable=1\r\n");
  ZDLOGOFF();
  ASSERT_TRUE(ZDPREINIT());
  EXPECT_EQ(zd_glob.ZDLOGENABLE, 1);
  EXPECT_FALSE(zdLogFileOpen());
  ZDLOGTRACE("buffer");
  EXPECT_EQ(zdLogSequence(), 1);
}

TEST(DebugRunTest, RunTableAnswersByName) {
  const ShownDialogs shown;
  struct Case {
    std::string_view given, next;
  } const cases[] = {{"", "zdBenchMark"}, {"ZDLOGBROWSE", "zdProfileBrowse"}, {"zdProfileBrowse", ""},
                     {"zdNothing", ""}};
  for (const Case& c : cases) {
    std::string name(c.given);
    EXPECT_EQ(ZDRUN(1, name), 0);
    EXPECT_EQ(name, c.next) << c.given;
  }

  std::array<std::string, 3> texts;
  std::string name = "zdLogBrowse";
  EXPECT_EQ(ZDRUN(4, name, 3, std::span<std::string>(texts)), 0);
  EXPECT_EQ(texts, (std::array<std::string, 3>{"Debug Log ", "P", "Browse the debug event queue"}));

  std::string kind;
  std::array<std::string, 2> two{"x", "y"};
  name = "zdEventSource";
  EXPECT_EQ(ZDRUN(2, name, 2, std::span<std::string>(two), &kind), 0);
  EXPECT_EQ(kind, "MENU");
  EXPECT_EQ(two, (std::array<std::string, 2>{"0", "0"}));
  EXPECT_EQ(ZDRUN(4, name, 2, std::span<std::string>(two)), -13);
  EXPECT_EQ(shown.errors().back().cause, "zdRun:Describe: Must have 3 parameters");
  EXPECT_EQ(ZDRUN(3, name), 0);
  name = "zdNothing";
  EXPECT_EQ(ZDRUN(3, name), -13);
  EXPECT_EQ(shown.errors().back().cause, "zdRun: Called with illegal FuncName [zdNothing]");
}

TEST(DebugStartTest, StartsOnceAndReportsAStartThatWasNotStopped) {
  std::vector<std::string> splash;
  setSplashListener([&splash](std::string_view text) { splash.emplace_back(text); });
  ZXOPENSPLASH();
  ASSERT_TRUE(ZDSTART(true));
  EXPECT_EQ(splash.front(), "zd:Debug System - Pre-initialising...");
  EXPECT_EQ(splash.back(), "zd:Debug System - Post-initialising...");
  splash.clear();
  EXPECT_TRUE(ZDSTART(true));  // already started: nothing more
  EXPECT_TRUE(splash.empty());
  EXPECT_FALSE(ZDSTART(false));

  ::testing::internal::CaptureStderr();
  ZDPOSTTERMINATE();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "ZD has not stopped!\n");
  ZXMAINSTOP();
  ::testing::internal::CaptureStderr();
  ZDPOSTTERMINATE();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ZXCLOSESPLASH();
  setSplashListener(nullptr);
}

TEST(DebugBreakTest, NothingHappensWithoutADebugger) {
  ASSERT_FALSE(zdDebuggerAttached());  // tests run without one
  ::testing::internal::CaptureStderr();
  for (const uint8_t mode : {0, 1, 2, 3}) ZDASKGPF(mode, "zdCSCheck");  // a break would stop the test
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace corvane
