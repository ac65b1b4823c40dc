// Context files: lookups, the byte layout of changes, the cache's reading rules,
// and writers that crash or run side by side.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "modules/gx/gx.h"
#include "runtime/files/files.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

class ContextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / fmt::format("corvane-ini-{}-{}", ::getpid(), counter_++);
    fs::create_directories(folder_);
    file_ = (folder_ / "test.set").string();
    gxINIResetCache();
    clearIniErrors();
  }
  void TearDown() override { fs::remove_all(folder_); }

  void write(std::string_view bytes) const {
    std::ofstream out(file_, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  std::string read() const {
    std::ifstream in(file_, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  std::string get(std::string_view section, std::string_view key, std::string_view def = "") const {
    return GXGETINI(section, key, def, file_);
  }
  void put(std::string_view section, std::string_view key, std::optional<std::string_view> value) const {
    GXPUTINI(section, key, value, file_);
  }

  static inline int counter_ = 0;
  fs::path folder_;
  std::string file_;
};

TEST_F(ContextFileTest, MissingFileGivesTheDefaultAndIsCreatedByAPut) {
  EXPECT_EQ(get("Debug", "zdLogEnable", "0  "), "0");
  EXPECT_FALSE(fs::exists(file_));
  put("Debug", "zdLogEnable", "1");
  EXPECT_EQ(read(), "[Debug]\r\nzdLogEnable=1\r\n");
  EXPECT_EQ(get("debug", "ZDLOGENABLE"), "1");
}

TEST_F(ContextFileTest, LookupsFollowTheLayoutOfTheFile) {
  write("  [Main]  \r\n"
        "  Name  =  Alpha  \r\n"
        "Empty=\r\n"
        "=NotAKey\r\n"
        "NoEquals\r\n"
        "[Main] trailing\r\n"
        "Hidden=1\r\n"
        "[Other]\r\n"
        "Name=Beta\r\n");
  struct Case {
    std::string_view section, key, def, expected;
  } const cases[] = {
      {"main", "NAME", "", "Alpha"},       // blanks and case around header, key and value
      {"Main", "Empty", "dflt", ""},       // present but empty: not the default
      {"Main", "Missing", "dflt  ", "dflt"},
      {"Main", "Hidden", "no", "no"},      // a header with text after it ends the section
      {"Other", "Name", "", "Beta"},
      {"Nowhere", "Name", "x", "x"},
  };
  for (const Case& c : cases) EXPECT_EQ(get(c.section, c.key, c.def), c.expected) << c.section << "/" << c.key;
}

TEST_F(ContextFileTest, ChangesKeepTheSizeOfEveryLine) {
  write("[A]\r\nKey=one\r\nOther=x\r\n[B]\r\nK=v\r\n");
  const auto before = fs::last_write_time(file_);
  put("a", "KEY", "ONE");  // differs only in case: the file is not touched
  EXPECT_EQ(read(), "[A]\r\nKey=one\r\nOther=x\r\n[B]\r\nK=v\r\n");
  EXPECT_EQ(fs::last_write_time(file_), before);

  put("A", "Key", "two");  // same length: the same bytes
  EXPECT_EQ(read(), "[A]\r\nKey=two\r\nOther=x\r\n[B]\r\nK=v\r\n");

  put("A", "Key", "three");  // longer: the old line is blanked, the new one goes before [B]
  EXPECT_EQ(read(), "[A]\r\n       \r\nOther=x\r\nKey=three\r\n[B]\r\nK=v\r\n");

  put("A", "Other", std::nullopt);  // removed: a line of blanks of the same size
  EXPECT_EQ(read(), "[A]\r\n       \r\n       \r\nKey=three\r\n[B]\r\nK=v\r\n");
  EXPECT_EQ(get("A", "Other", "gone"), "gone");

  put("A", "N", "12");  // "N=12" fits the first of the two blank lines of equal size
  EXPECT_EQ(read(), "[A]\r\nN=12   \r\n       \r\nKey=three\r\n[B]\r\nK=v\r\n");
  EXPECT_EQ(get("A", "N"), "12");

  put("A", "Key", "");  // an empty value removes the key line too
  EXPECT_EQ(get("A", "Key", "none"), "none");
  put("C", "New", "");  // an empty value for a missing key adds "key="
  EXPECT_TRUE(read().ends_with("K=v\r\n[C]\r\nNew=\r\n"));
  EXPECT_EQ(get("C", "New", "dflt"), "");
}

TEST_F(ContextFileTest, LongLinesAndOtherLineEnds) {
  const std::string longLine(600, 'x');
  write("[A]\nFirst=1\r" + longLine + "\r\nAfter=2\r\n[B]\nb=3");
  EXPECT_EQ(get("A", "First"), "1");
  EXPECT_EQ(get("A", "After", "unseen"), "unseen");  // behind the 600-byte line
  EXPECT_EQ(get("B", "b"), "3");                     // last line without a line end
  put("A", "New", "4");                              // goes before the long line
  put("B", "c", "5");                                // the last line gets its line end first
  EXPECT_EQ(read(), "[A]\nFirst=1\rNew=4\r\n" + longLine + "\r\nAfter=2\r\n[B]\nb=3\r\nc=5\r\n");
  EXPECT_EQ(get("B", "b"), "3");
  EXPECT_EQ(get("B", "c"), "5");
}

TEST_F(ContextFileTest, TheCacheReadsOnlyWhatItMustAndNoticesChangesByOthers) {
  write("[One]\r\na=1\r\n[Two]\r\nb=2\r\n[Three]\r\nc=3\r\n");
  const int64_t reads = gxINIReadCount();
  EXPECT_EQ(get("Two", "b"), "2");
  EXPECT_EQ(gxINIReadCount(), reads + 1);
  EXPECT_EQ(get("One", "a"), "1");  // held: read up to [Three]
  EXPECT_EQ(gxINIReadCount(), reads + 1);
  EXPECT_EQ(get("Three", "c"), "3");  // beyond what is held: read again
  EXPECT_EQ(gxINIReadCount(), reads + 2);
  EXPECT_EQ(get("Three", "c"), "3");
  EXPECT_EQ(gxINIReadCount(), reads + 2);

  // Another station replaces the file with one of the same size.
  const std::string other = (folder_ / "other").string();
  { std::ofstream(other, std::ios::binary) << "[One]\r\na=9\r\n[Two]\r\nb=2\r\n[Three]\r\nc=3\r\n"; }
  fs::rename(other, file_);
  EXPECT_EQ(get("One", "a"), "9");
}

TEST_F(ContextFileTest, RefusesKeysAndValuesThatWouldWriteOtherLines) {
  const std::string longName(300, 'k');
  const std::string longValue(260, 'v');
  struct Case {
    std::string section, key, value;
  };
  for (const Case& c : std::vector<Case>{{"A", "Key", "one\r\nInjected=1"},
                                         {"A", "K=ey", "1"},
                                         {"A", "[Key", "1"},
                                         {"A", "  [Key]", "1"},
                                         {"A", longName, "1"},
                                         {"A", longName, ""},
                                         {longName, "Key", "1"},
                                         {"A", "Key", longValue},
                                         {"A", std::string(200, 'k'), std::string(54, 'v')}}) {
    SCOPED_TRACE(c.key.substr(0, 20) + " / " + c.section.substr(0, 20));
    clearIniErrors();
    for (int round = 0; round < 3; ++round) put(c.section, c.key, c.value);
    EXPECT_FALSE(fs::exists(file_));
    ASSERT_TRUE(lastIniError().has_value());
    EXPECT_TRUE(lastIniError()->text.starts_with("gxPutINI: ")) << lastIniError()->text;
  }
  // The longest line that fits is stored and reads back, and a second put of it
  // changes nothing.
  const std::string key(200, 'k');
  const std::string value(53, 'v');
  put("A", key, value);
  EXPECT_EQ(get("A", key), value);
  const auto size = fs::file_size(file_);
  put("A", key, value);
  EXPECT_EQ(fs::file_size(file_), size);
  // A key changed to a value that no longer fits keeps its old value.
  put("A", key, value + "v");
  EXPECT_EQ(get("A", key), value);
}

TEST_F(ContextFileTest, WriteFailureIsReportedOnTheIniErrorReport) {
  GXPUTINI("A", "Key", "1", (folder_ / "missing" / "x.set").string());
  ASSERT_TRUE(lastIniError().has_value());
  EXPECT_TRUE(lastIniError()->title.ends_with(": INI Error"));
  EXPECT_TRUE(lastIniError()->text.starts_with("gxOpenINI: Cannot open [")) << lastIniError()->text;
}

// A blank name, or one naming a folder, names no file: nothing is written, not
// even a lock file in the current folder, and a read gives the default.
TEST_F(ContextFileTest, ANameWithoutAFileWritesNothing) {
  const fs::path before = fs::current_path();
  fs::current_path(folder_);
  for (const std::string& name : std::vector<std::string>{"", "   ", (folder_ / "").string(), ".\\"}) {
    clearIniErrors();
    GXPUTINI("A", "Key", "1", name);
    ASSERT_TRUE(lastIniError().has_value()) << "[" << name << "]";
    EXPECT_TRUE(lastIniError()->text.starts_with("gxOpenINI: Cannot open [")) << lastIniError()->text;
    EXPECT_EQ(GXGETINI("A", "Key", "none", name), "none") << "[" << name << "]";
  }
  fs::current_path(before);
  EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(ContextFileTest, FullNamesStartFromTheStartDirectory) {
  const std::string start = gxINIFullName("x").substr(0, gxINIFullName("x").size() - 2);
  EXPECT_EQ(gxINIFullName("corvane.set"), start + "\\corvane.set");
  EXPECT_EQ(gxINIFullName(".\\sub\\a.set"), start + "\\sub\\a.set");
  EXPECT_EQ(gxINIFullName("..\\a.set"), start + "\\..\\a.set");
  EXPECT_EQ(gxINIFullName("C:\\a.set"), "C:\\a.set");
  EXPECT_EQ(gxINIFullName("/srv/data/system.set"), "/srv/data/system.set");
}

// A reader is never held up by a writer that waits for another station.
TEST_F(ContextFileTest, AReadWhileAnotherThreadWaitsGivesTheStoredValue) {
  put("S", "k", "stored");
  FileLock otherStation;
  ASSERT_EQ(otherStation.tryLock(file_ + ".lock"), 0);
  std::thread writer([this] { put("S", "k", "new"); });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(get("S", "k"), "stored");
  otherStation.unlock();
  writer.join();
  EXPECT_EQ(get("S", "k"), "new");
}

// Writers in several processes each keep the others' keys.
TEST_F(ContextFileTest, StationsWritingInTurnKeepEachOthersKeys) {
  constexpr int kStations = 3;
  constexpr int kKeys = 25;
  std::vector<pid_t> children;
  for (int station = 0; station < kStations; ++station) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int key = 0; key < kKeys; ++key) put("Shared", fmt::format("s{}k{}", station, key), "1");
      ::_exit(0);
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int station = 0; station < kStations; ++station)
    for (int key = 0; key < kKeys; ++key)
      EXPECT_EQ(get("Shared", fmt::format("s{}k{}", station, key)), "1") << station << "/" << key;
}

// A writer killed before its rename leaves its new file behind; the next write
// clears it away.
TEST_F(ContextFileTest, NewFilesOfKilledWritersAreClearedByTheNextWrite) {
  put("A", "k", "1");
  for (const char* left : {"test.set.new-Ab12Cd", "test.set.new-zzzzzz"}) std::ofstream(folder_ / left) << "half";
  std::ofstream(folder_ / "test.set.backup") << "a user's own file";
  put("A", "k", "2");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"test.set", "test.set.backup", "test.set.lock"}));
  EXPECT_EQ(get("A", "k"), "2");
}

// A writer killed at any moment leaves the file as it was before or after its
// change, never part of each.
TEST_F(ContextFileTest, AWriterKilledMidWriteLeavesTheOldOrTheNewFile) {
  std::string bulk;
  for (int i = 0; i < 20000; ++i) bulk += fmt::format("[S{}]\r\nkey=value number {}\r\n", i, i);
  write("[Head]\r\nflip=aaaa\r\n" + bulk);
  const std::string versionA = read();
  put("Head", "flip", "bbbb");
  const std::string versionB = read();
  ASSERT_NE(versionA, versionB);
  ASSERT_EQ(versionA.size(), versionB.size());

  std::mt19937 random(42);
  for (int round = 0; round < 12; ++round) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int i = 0;; ++i) put("Head", "flip", i % 2 == 0 ? "aaaa" : "bbbb");
    }
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 40000));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    const std::string now = read();
    EXPECT_TRUE(now == versionA || now == versionB) << "round " << round << ", size " << now.size();
  }
}

}  // namespace
}  // namespace corvane
