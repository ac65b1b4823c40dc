// Registry values: paths, types, the key's default value and the limits.
#include <gtest/gtest.h>

#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <unistd.h>

#include "modules/gx/gx.h"
#include "runtime/core/station_folder.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

TEST(RegistryPathTest, SplitsAtTheLastSeparator) {
  struct Case {
    std::string_view path, keyPath, valueName;
  } const cases[] = {
      {"SOFTWARE\\Corvane\\Site", "SOFTWARE\\Corvane", "Site"},
      {"SOFTWARE/Corvane/Station  ", "SOFTWARE/Corvane", "Station"},
      {"ComputerName", "", "ComputerName"},
      {"SOFTWARE\\Corvane\\", "SOFTWARE\\Corvane\\", ""},
      {"\\Top", "\\", "Top"},
  };
  for (const Case& c : cases) {
    const RegPath split = gxSplitRegPath(c.path);
    EXPECT_EQ(split.keyPath, c.keyPath) << c.path;
    EXPECT_EQ(split.valueName, c.valueName) << c.path;
  }
}

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / fmt::format("corvane-reg-{}", ::getpid());
    fs::create_directories(folder_);
    setStationFolder(folder_);
    clearIniErrors();
  }
  void TearDown() override { fs::remove_all(folder_); }
  // Adds a value line as another program might have left it.
  void addRaw(std::string_view line) const {
    std::ofstream(gxRegFileName(kHkeyLocalMachine), std::ios::app | std::ios::binary) << line << "\n";
  }
  fs::path folder_;
};

TEST_F(RegistryTest, TextsAndNumbersComeBackAsText) {
  GXPUTREG(kHkeyLocalMachine, "SOFTWARE\\Corvane\\Station", "Bench 1  ", kRegText);
  GXPUTREG(kHkeyLocalMachine, "SOFTWARE\\Corvane\\Site", "12", kRegNumber);
  GXPUTREG(kHkeyLocalMachine, "SOFTWARE\\Corvane\\Wide", "4294967295", kRegNumber);
  EXPECT_EQ(GXGETREG(kHkeyLocalMachine, "software\\corvane\\STATION", "x"), "Bench 1");
  EXPECT_EQ(GXGETREG(kHkeyLocalMachine, "SOFTWARE\\Corvane\\Site", "0"), "12");
  EXPECT_EQ(GXGETREG(kHkeyLocalMachine, "SOFTWARE\\Corvane\\Wide", "0"), "-1");
  EXPECT_EQ(GXGETREG(kHkeyLocalMachine, "SOFTWARE\\Corvane\\Missing", "dflt  "), "dflt");
  EXPECT_EQ(GXGETREG(kHkeyCurrentUser, "SOFTWARE\\Corvane\\Station", "other root"), "other root");
  GXPUTREG(kHkeyLocalMachine, "SOFTWARE\\Corvane\\Station", "Bench 2", kRegText);
  EXPECT_EQ(GXGETREG(kHkeyLocalMachine, "SOFTWARE\\Corvane\\Station", "x"), "Bench 2");
}

TEST_F(RegistryTest, TheKeysDefaultValueComesFirst) {
  GXPUTREG(kHkeyLocalMachine, "SOFTWARE\\Corvane\\", "key default", kRegText);
  GXPUTREG(kHkeyLocalMachine, "SOFTWARE\\Corvane", "named value", kRegText);
  EXPECT_EQ(GXGETREG(kHkeyLocalMachine, "SOFTWARE\\Corvane\\", ""), "key default");
  EXPECT_EQ(GXGETREG(kHkeyLocalMachine, "SOFTWARE\\Corvane", ""), "key default");
  EXPECT_EQ(GXGETREG(kHkeyLocalMachine, "SOFTWARE", ""), "");
}

TEST_F(RegistryTest, LimitsAndUnsupportedTypes) {
  const std::string longest(255, 'a');
  GXPUTREG(kHkeyLocalMachine, "K\\Longest", longest + "bbb", kRegText);  // cut to 255, and readable
  EXPECT_EQ(GXGETREG(kHkeyLocalMachine, "K\\Longest", "dflt"), longest);
  addRaw("1\tK\tTooLong\t" + std::string(300, 'c'));
  EXPECT_EQ(GXGETREG(kHkeyLocalMachine, "K\\TooLong", "dflt"), "dflt");

  GXPUTREG(kHkeyLocalMachine, "K\\Expand", "%PATH%", 2);
  ASSERT_TRUE(lastIniError().has_value());
  EXPECT_EQ(lastIniError()->text, "gxPutReg: Value type [2] not supported\n\nError: 0");
  EXPECT_EQ(GXGETREG(kHkeyLocalMachine, "K\\Expand", "none"), "none");

  clearIniErrors();
  addRaw("2\tK\tExpand\t%25PATH%25");
  EXPECT_EQ(GXGETREG(kHkeyLocalMachine, "K\\Expand", "dflt"), "dflt");
  ASSERT_TRUE(lastIniError().has_value());
  EXPECT_EQ(lastIniError()->text, "gxGetReg: K\\Expand has a non-supported value type [2]\n\nError: 0");
}

TEST_F(RegistryTest, ValuesWithTabsAndLineBreaksStayOneValue) {
  GXPUTREG(kHkeyCurrentUser, "K\\Odd", "a\tb\r\nc=100%", kRegText);
  EXPECT_EQ(GXGETREG(kHkeyCurrentUser, "K\\Odd", ""), "a\tb\r\nc=100%");
}

}  // namespace
}  // namespace corvane
