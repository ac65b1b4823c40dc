// Tables opened and closed per thread: nesting, the state stack, physical opens
// within the file limit, idle closing, suspend and resume, the cache budget.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "modules/zx/glob.h"
#include "modules/zf/glob.h"
#include "modules/tr/glob.h"
#include "modules/gx/data/paths.h"
#include "modules/gx/gx.h"
#include "modules/gx/tests/shown_dialogs.h"
#include "modules/zf/table_layer.h"
#include "modules/zf/tests/recording_owner.h"
#include "modules/tr/tr.h"
#include "modules/zf/zf.h"
#include "modules/zt/messages.h"
#include "modules/zt/scheduling.h"
#include "modules/zu/glob.h"
#include "modules/zx/zx.h"
#include "runtime/core/last_error.h"
#include "runtime/threads/threads.h"

namespace corvane {
namespace {

constexpr int16_t kZfr = kRegistryFile;

// A table owner (of 83 to 90) whose files open as told, whose store answers
// the data set's lock file, and whose record caches are counts.
class FileOwner : public zf_test::RecordingOwner {
 public:
  explicit FileOwner(std::string_view id = "rs") : RecordingOwner(id) {}
  std::string lockFile;
  std::map<int16_t, int32_t> openAnswer;  // the next answers of op 1, by file
  std::map<int16_t, int32_t> cached;
  std::map<int16_t, std::string> names;  // physical names put
  std::vector<std::string> stack;
  std::vector<ZfThredEntry> saved;  // the state a push saves, as a table layer keeps it

  int32_t ZFFILEDO(int16_t file, int16_t op, int16_t arg) override {
    calls.push_back(fmt::format("ZFFILEDO {} {} {}", file, op, arg));
    const int32_t code = op == 1 && openAnswer.contains(file) ? std::exchange(openAnswer[file], 0) : 0;
    setErrorCode(code);
    return code;
  }
  void ZFPUTNAME(int16_t file, std::string_view name) override { names[file] = name; }
  std::string ZFSENDTHIS(int16_t /*file*/, std::string_view command) override {
    return command == "TCF" ? lockFile : "";
  }
  int32_t ZFFILEPUSH(int16_t file, uint8_t mode) override {
    stack.push_back(fmt::format("push {} {}", file, mode));
    if (mode == 0) saved.push_back(zfThred(file));
    return 0;
  }
  int32_t ZFFILEPOP(int16_t file, uint8_t mode) override {
    stack.push_back(fmt::format("pop {} {}", file, mode));
    if (saved.empty()) return kStackEmpty;
    zfThred(file) = saved.back();
    saved.pop_back();
    return 0;
  }
  void ZFCACHEDEPTH(int16_t file, int32_t& entrySize, int32_t& records) override {
    entrySize = 0;
    records = cached[file];
  }
  void ZFCACHEFLUSH(int16_t file, int32_t keep, int32_t age, int32_t& delta) override {
    int32_t& count = cached[file];
    const int32_t left = keep == 0 || age == 0 ? 0 : std::min(count, keep);
    delta += left - count;
    stack.push_back(fmt::format("flush {} {}", file, left));
    count = left;
  }
  bool ZFCACHEPUT(int16_t file, int32_t& delta) override {
    ++cached[file];
    ++delta;
    return true;
  }
};

class OpenFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(adoptThread(), 0);
    std::string folder = (std::filesystem::temp_directory_path() / "corvane-open-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    folder_ = folder;
    std::ofstream(folder_ + "/corvane.tcf").put('\0');
    zf_glob.ZFREGISTRYPATH = systemPath(folder_ + "/corvanezfr");
    owner_.lockFile = systemPath(folder_ + "/corvane.tcf");
    ZFPUTNAME(kZfr, zf_glob.ZFREGISTRYPATH);
    zfCreateThis(kZfr);
    ASSERT_EQ(errorCode(), 0);
    gxClearShownErrors();
    shown_.reset();
    zx_glob.ZXINIFILENAME = folder_ + "/station.set";  // the local recovery list
    tr_glob.trSite = 0;  // this PC's identity is known: no window asks for it
    tr_glob.trStation = "Station";
  }
  void TearDown() override {
    for (int16_t file = 1; file <= kLastTable; ++file) {
      while (zfOpenState(file).OPENCOUNT > 0) zfOpenState(file).OPENCOUNT = 0;
      zfThred(file) = {};
    }
    while (zfPopState(kZfr, 1) == 0) {
    }
    zx_glob.ZXFRAMERUNNING = 0;
    ZFCLOSETIGHTALL(1);
    zx_glob.ZXINIFILENAME.clear();
    zfSetOpenFilesClock({});
    zf_glob = ZfGlob{};
    tr_glob = TrGlob{};
    std::filesystem::remove_all(folder_);
    leaveThread();
  }
  static zfr::Record& buffer() { return zfrLayer().record<zfr::Record>(); }
  // Four registry records 1 to 4 (added backwards: file order is not key
  // order), read in key 1 as ZFSET would start the scan.
  static void fourRecords(bool backwards = false) {
    for (int32_t i = 1; i <= 4; ++i) {
      const int32_t n = backwards ? 5 - i : i;
      zfClearRecordThis(kZfr, 0);
      buffer().RecNo = n;
      buffer().Site = 1;
      buffer().Station = "PC" + std::to_string(n);
      buffer().File = "mch";
      ZFADDTHIS(kZfr);
      ASSERT_EQ(errorCode(), 0);
    }
    zfClearRecordThis(kZfr, 0);
    zfSetKeyThis(kZfr, 1);
    zfThred(kZfr).KEYSEQUENCE = 1;
  }
  static int32_t next() {
    ZFSAVEPOSITION(kZfr, 0);
    ZFNEXTTHIS(kZfr);
    return errorCode() == 0 ? static_cast<int32_t>(buffer().RecNo) : -1;
  }
  std::vector<testing::ShownError> errors() const { return shown_.errors(); }

  std::string folder_;
  FileOwner owner_;
  testing::ShownDialogs shown_;
};

// o: open, n: open with NoPush, c: close; after each step OPENCOUNT/REOPENED.
TEST_F(OpenFiles, NestingCases) {
  struct Case {
    std::string_view steps;
    std::string_view counts;
    std::string_view stack;  // what reached the owner's stack
  };
  const Case cases[] = {
      {"o o c c", "1/0 2/0 1/0 0/0 ", "push 83 0,pop 83 0"},
      {"o n o c c c", "1/0 2/1 3/0 2/1 1/0 0/0 ", "push 83 0,pop 83 0"},
      {"n o n c c c", "1/0 2/0 3/1 2/0 1/0 0/0 ", "push 83 0,pop 83 0"},
      {"o c c", "1/0 0/0 0/0 ", ""},
  };
  for (const Case& c : cases) {
    owner_.stack.clear();
    std::string counts;
    for (const char step : c.steps) {
      if (step == ' ') continue;
      if (step == 'c') ZFCLOSE(83);
      else EXPECT_EQ(ZFOPEN(83, step == 'n' ? 1 : 0), 0);
      counts += fmt::format("{}/{} ", zfOpenState(83).OPENCOUNT, zfThred(83).REOPENED);
    }
    EXPECT_EQ(counts, c.counts) << c.steps;
    EXPECT_EQ(fmt::format("{}", fmt::join(owner_.stack, ",")), c.stack) << c.steps;
    EXPECT_EQ(zfOpenState(83).OPENED, 1) << c.steps;  // held open idle
  }
  const std::vector<testing::ShownError> shown = errors();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].cause, "zfClose: Attempt to close file when not open!");
  EXPECT_EQ(shown[0].code, -9);
}

TEST_F(OpenFiles, IdsRefusedAndAnIdleTableReopensWithoutScan) {
  EXPECT_EQ(ZFOPEN(139), -7);
  EXPECT_EQ(ZFOPEN(133), -7);
  EXPECT_EQ(ZFOPEN(0), -7);
  EXPECT_EQ(ZFOPEN(-174), -7);
  EXPECT_EQ(ZFISOPEN(139), 0);

  ASSERT_EQ(ZFOPEN(83), 0);
  zfThred(83).KEYSEQUENCE = 2;
  ZFCLOSE(83);
  const size_t opens = owner_.calls.size();
  ASSERT_EQ(ZFOPEN(83), 0);  // held idle: no open reaches the owner, no push
  EXPECT_EQ(owner_.calls.size(), opens);
  EXPECT_EQ(zfThred(83).KEYSEQUENCE, 0);
  EXPECT_TRUE(owner_.stack.empty());
  EXPECT_EQ(ZFISOPEN(83), 1);
  ZFCLOSE(83);
  EXPECT_EQ(ZFISOPEN(83), 0);
}

TEST_F(OpenFiles, ExclusiveChangeOnAnIdleAndOnABusyTable) {
  ASSERT_EQ(ZFOPEN(kZfr), 0);
  ZFCLOSE(kZfr);
  ASSERT_EQ(ZFOPEN(kZfr, 0, 0, 0, 1), 0);  // idle: closed and opened again alone
  EXPECT_EQ(zfOpenState(kZfr).EXCLUSIVE, 1);
  ZFCLOSE(kZfr);
  EXPECT_EQ(zfOpenState(kZfr).OPENED, 0);  // exclusive files close at once outside transactions

  ASSERT_EQ(ZFOPEN(kZfr), 0);
  EXPECT_EQ(ZFOPEN(kZfr, 0, 0, 0, 1), 52);
  EXPECT_EQ(zfOpenState(kZfr).OPENCOUNT, 1);
  ZFCLOSE(kZfr);
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_EQ(errors()[0].cause, "zfOpen: Cannot change open mode. File is in use.");
}

TEST_F(OpenFiles, ANestedOpenKeepsTheOuterScanAndAsksNoPositionUnlessMoved) {
  ASSERT_EQ(ZFOPEN(kZfr), 0);
  fourRecords();
  EXPECT_EQ(next(), 1);
  EXPECT_EQ(next(), 2);
  ASSERT_EQ(ZFOPEN(kZfr), 0);
  EXPECT_EQ(zfThred(kZfr).LASTKEYSEQUENCE, 1);  // not saved yet
  zfClearRecordThis(kZfr, 0);
  buffer().RecNo = 4;
  ZFSAVEPOSITION(kZfr, 0);  // the inner code moves the table
  EXPECT_EQ(zfThred(kZfr).LASTKEYSEQUENCE, -1);
  ZFGETTHIS(kZfr, 1);
  ASSERT_EQ(buffer().RecNo, 4);
  ZFCLOSE(kZfr);
  EXPECT_EQ(buffer().RecNo, 2);
  EXPECT_EQ(next(), 3);

  // An inner level that does not move: the owner is asked for no position.
  ASSERT_EQ(ZFOPEN(83), 0);
  zfThred(83).KEYSEQUENCE = 1;
  ASSERT_EQ(ZFOPEN(83), 0);
  ZFCLOSE(83);
  ZFCLOSE(83);
  EXPECT_EQ(fmt::format("{}", fmt::join(owner_.stack, ",")), "push 83 0,pop 83 0");
  ZFCLOSE(kZfr);
}

TEST_F(OpenFiles, TheLimitClosesTheOldestIdleFileOrFails) {
  zf_glob.zfGlobalMaxFiles = 2;
  ASSERT_EQ(ZFOPEN(83), 0);
  ZFCLOSE(83);  // idle
  ASSERT_EQ(ZFOPEN(84), 0);
  ASSERT_EQ(ZFOPEN(85), 0);  // closes 83
  EXPECT_EQ(zfOpenState(83).OPENED, 0);
  EXPECT_EQ(zfOpenFiles(), 2);
  EXPECT_EQ(ZFOPEN(86), 4);
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_EQ(errors()[0].cause, "Open:Corvane limit exceeded");

  // The store running out of descriptors: an idle file is closed and the open tried again.
  zf_glob.zfGlobalMaxFiles = 200;
  ZFCLOSE(85);
  ASSERT_EQ(ZFOPEN(87), 0);  // a table just closed is not the oldest idle one until the next use
  owner_.openAnswer[86] = 4;
  EXPECT_EQ(ZFOPEN(86), 0);
  EXPECT_EQ(zfOpenState(85).OPENED, 0);
  EXPECT_EQ(zfOpenOnThreads(86), std::to_string(threadNumber()));
  ZFCLOSE(84);
  ZFCLOSE(86);
  ZFCLOSE(87);
}

TEST_F(OpenFiles, IdleTablesCloseAfterTheHoldTimeAndUnusedOnesResume) {
  int32_t now = 1000;
  zfSetOpenFilesClock([&] { return now; });
  zx_glob.ZXFRAMERUNNING = 1;
  zf_glob.zfHoldFileOpenTime = 10;
  zf_glob.zfSuspendFileTime = 10;
  ASSERT_EQ(ZFOPEN(83), 0);
  ZFCLOSE(83);
  ASSERT_EQ(ZFOPEN(kZfr), 0);
  fourRecords();
  EXPECT_EQ(next(), 1);
  EXPECT_EQ(next(), 2);
  now += 1000;  // exactly the hold time: nothing yet
  ZFCLOSEIDLEFILES(static_cast<int16_t>(threadNumber()));
  EXPECT_EQ(zfOpenState(83).OPENED, 1);
  now += 1;
  ZFCLOSEIDLEFILES(static_cast<int16_t>(threadNumber() + 1));  // another thread's number: nothing
  EXPECT_EQ(zfOpenState(83).OPENED, 1);
  ZFCLOSEIDLEFILES(static_cast<int16_t>(threadNumber()));
  EXPECT_EQ(zfOpenState(83).OPENED, 0);
  EXPECT_EQ(zfOpenState(kZfr).OPENED, 0);  // suspended
  EXPECT_EQ(zfOpenState(kZfr).OPENCOUNT, 1);
  buffer().RecNo = 99;

  EXPECT_EQ(ZFISOPEN(kZfr), 1);
  EXPECT_EQ(zfOpenState(kZfr).OPENED, 1);
  EXPECT_EQ(buffer().RecNo, 2);
  EXPECT_EQ(next(), 3);
  ZFCLOSE(kZfr);
}

TEST_F(OpenFiles, TheCacheBudgetMakesRoomCheapestFirst) {
  int32_t now = 1000;
  zfSetOpenFilesClock([&] { return now; });
  zf_glob.zfMaxCacheRecords = 5;
  zf_glob.zfMaxCacheSize = 1000;
  zf_glob.zfMaxCacheAge = 10;
  zfCacheReset();
  // A record of 83 to 90 costs 0 bytes here: room is made by the record count alone.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(zfCacheKeep(84));
  now += 10;
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(zfCacheKeep(83));
  owner_.stack.clear();
  EXPECT_TRUE(zfCacheKeep(83));  // its own cache halved: 5 records become 3
  EXPECT_EQ(fmt::format("{}", fmt::join(owner_.stack, ",")), "flush 83 3");
  EXPECT_EQ(zfCacheStatus(83), 4);
  now += 1000;  // both caches are stale now: emptied in file order
  owner_.stack.clear();
  owner_.cached[83] = 5;
  EXPECT_TRUE(zfCacheKeep(83));
  EXPECT_EQ(fmt::format("{}", fmt::join(owner_.stack, ",")), "flush 83 0,flush 84 0");
  int32_t last = -1;
  EXPECT_EQ(zfCacheStatus(84, &last), 0);
  EXPECT_EQ(last, 0);

  zf_glob.zfMaxCacheRecords = 0;
  EXPECT_FALSE(zfCacheKeep(83));
  EXPECT_EQ(zfCacheStatus(83), 0);
}

TEST_F(OpenFiles, TwoProcessesShareAndExclusiveIsRefused) {
  int ready[2];
  int release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  if (child == 0) {
    const int32_t code = ZFOPEN(kZfr, 0, 0, 1);
    char byte = static_cast<char>(code);
    (void)!write(ready[1], &byte, 1);
    (void)!read(release[0], &byte, 1);
    _exit(0);
  }
  char byte = 1;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  EXPECT_EQ(byte, 0);
  EXPECT_EQ(ZFOPEN(kZfr), 0);  // shared beside shared
  ZFCLOSE(kZfr);
  ZFCLOSETIGHT(kZfr);
  EXPECT_EQ(ZFOPEN(kZfr, 0, 0, 0, 1), 5);
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_TRUE(errors()[0].cause.starts_with("zfOpenPhysical: zfOpenUsing(FileId,12h)\n\nAccess has been denied"))
      << errors()[0].cause;
  (void)!write(release[1], &byte, 1);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(ZFOPEN(kZfr, 0, 0, 0, 1), 0);
  ZFCLOSE(kZfr);
}

TEST_F(OpenFiles, AMissingLockFileOrAReadOnlyDatabaseStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::filesystem::remove(folder_ + "/corvane.tcf");
        ZFOPEN(kZfr);
      },
      ::testing::ExitedWithCode(1), "cannot be located!");
  EXPECT_EXIT(
      {
        std::filesystem::permissions(folder_ + "/corvanezfr.sqlite", std::filesystem::perms::owner_read |
                                                                         std::filesystem::perms::group_read);
        ZFOPEN(kZfr);
      },
      ::testing::ExitedWithCode(1), "is marked as read-only when write access is required");
}


// A level that has no scan of its own hands a position saved above it down to
// the level whose scan it is.
TEST_F(OpenFiles, APositionSavedAboveALevelWithoutScanGoesToTheScanBelow) {
  ASSERT_EQ(ZFOPEN(kZfr), 0);
  fourRecords(true);
  EXPECT_EQ(next(), 1);
  EXPECT_EQ(next(), 2);
  ASSERT_EQ(ZFOPEN(kZfr), 0);  // reads nothing, starts no scan
  ASSERT_EQ(ZFOPEN(kZfr), 0);
  EXPECT_EQ(zfThred(kZfr).LASTKEYSEQUENCE, 1);  // the outer scan, carried up
  zfClearRecordThis(kZfr, 0);
  buffer().RecNo = 4;
  ZFSAVEPOSITION(kZfr, 0);
  ZFGETTHIS(kZfr, 1);
  ASSERT_EQ(buffer().RecNo, 4);
  ZFCLOSE(kZfr);
  EXPECT_EQ(zfThred(kZfr).LASTKEYSEQUENCE, -1);  // saved, now for the level below
  ZFCLOSE(kZfr);
  EXPECT_EQ(buffer().RecNo, 2);
  EXPECT_EQ(next(), 3);
  ZFCLOSE(kZfr);
  EXPECT_TRUE(errors().empty());
}

// The upgrade system's copies of older layouts, in the zu module's place: they
// open and close as told and answer the data set's lock file.
class OldLayoutCopies : public zf_test::RecordingOwner {
 public:
  OldLayoutCopies() : RecordingOwner("zu") {}
  std::string lockFile;
  std::string name;
  int32_t ZUOLDFILEDO(int16_t file, int16_t op, int16_t arg) override {
    calls.push_back(fmt::format("ZUOLDFILEDO {} {} {}", file, op, arg));
    setErrorCode(0);
    return 0;
  }
  void ZUOLDPUTNAME(int16_t /*file*/, std::string_view newName) override { name = newName; }
  std::string ZUOLDSENDTHIS(int16_t /*file*/, std::string_view command) override {
    return command == "TCF" ? lockFile : "";
  }
};

TEST_F(OpenFiles, OldLayoutCopiesOpenAloneFromThePreviousFolderAndAreNeverHeld) {
  OldLayoutCopies zu;
  zu.lockFile = owner_.lockFile;
  zf_glob.ZFPREVIOUSPATH = systemPath(folder_ + "/previous") + "\\";
  const int32_t openBefore = zfOpenFiles();
  ASSERT_EQ(ZFOPEN(-5), 0);
  EXPECT_EQ(zu.calls, std::vector<std::string>{"ZUOLDFILEDO -5 1 18"});  // exclusive, 12h
  EXPECT_TRUE(zu.name.starts_with(zf_glob.ZFPREVIOUSPATH + "corvane")) << zu.name;
  EXPECT_EQ(zfOpenState(-5).EXCLUSIVE, 1);
  EXPECT_EQ(zfOpenFiles(), openBefore + 1);
  ASSERT_EQ(ZFOPEN(-5, 1), 0);  // counted; no stack for older layouts
  EXPECT_EQ(zfThred(-5).REOPENED, 1);
  EXPECT_EQ(ZFSAVEPOSITION(-5, 1), -7);
  EXPECT_EQ(ZFPUSH(-5, 0), -7);
  ZFCLOSE(-5);
  EXPECT_EQ(zfOpenState(-5).OPENED, 1);
  ZFCLOSE(-5);  // the last close closes the copy and forgets its name
  EXPECT_EQ(zfOpenState(-5).OPENED, 0);
  EXPECT_EQ(zu.calls.back(), "ZUOLDFILEDO -5 3 0");
  EXPECT_EQ(zu.name, "");
  EXPECT_EQ(zfOpenFiles(), openBefore);

  gxClearShownErrors();
  shown_.reset();
  EXPECT_EQ(ZFOPEN(-5, 0, 1), -13);
  EXPECT_EQ(ZFOPEN(-5, 0, 0, 0, 0, "\\elsewhere\\corvanezfr"), -9);
  std::vector<std::string> causes;
  for (const testing::ShownError& error : errors()) causes.push_back(error.cause);
  EXPECT_EQ(causes, (std::vector<std::string>{"zfOpen: Attempt to open old boot file []",
                                              "zfOpen: Cannot use remote registry with an old file"}));
  EXPECT_EQ(zfOpenState(-5).OPENCOUNT, 0);
}

TEST_F(OpenFiles, TheRegistryClosesAtItsLastCloseDuringAnUpgrade) {
  zu_glob.ZUUPGRADEINPROGRESS = 1;
  ASSERT_EQ(ZFOPEN(kZfr), 0);
  ZFCLOSE(kZfr);
  EXPECT_EQ(zfOpenState(kZfr).OPENED, 0);
  EXPECT_EQ(ZFGETNAME(kZfr), "");  // resolved afresh at the next open
  zu_glob.ZUUPGRADEINPROGRESS = 0;
  ASSERT_EQ(ZFOPEN(kZfr), 0);
  ZFCLOSE(kZfr);
  EXPECT_EQ(zfOpenState(kZfr).OPENED, 1);  // held idle again
}

// A data-set build (site 21) makes the data set's lock file itself: its
// absence stops nothing then, but a boot copy is not opened during a build.
TEST_F(OpenFiles, ADataSetBuildAsksNoLockFileAndOpensNoBootCopy) {
  trSetSite(21);
  std::filesystem::remove(folder_ + "/corvane.tcf");
  const int32_t code = ZFOPEN(kZfr, 0, 0, 1);
  EXPECT_EQ(code, 2);  // the store's own answer, not a stop
  EXPECT_EQ(ZFOPEN(84, 0, 1), -9);
  trSetSite(0);
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_EQ(errors()[0].cause, "zfOpenPhysical: Attempt to open boot file while booting!");
  EXPECT_EQ(zfOpenState(84).OPENED, 0);
}

// The log-in opens the first tables on its thread through the counted opens and
// closes them there at stop. Their owners (as, bm, cs, dr) have no table layer
// yet, so owners standing in for them answer the file operations.
TEST_F(OpenFiles, TheLogInOpensTheFirstTablesAndClosesThemAtStop) {
  std::vector<std::unique_ptr<FileOwner>> owners;
  for (const std::string_view id : {"as", "bm", "cs", "dr"}) {
    owners.push_back(std::make_unique<FileOwner>(id));
    owners.back()->lockFile = owner_.lockFile;
  }
  zf_glob.zfOpenAllOnLogin = 1;
  zf_glob.zfGlobalMaxFiles = 25;
  const auto loginFiles = [] {
    std::string files;
    for (int16_t file = 1; file <= kLastTable; ++file)
      if (zfIsLoginFile(file) && zfOpenState(file).OPENCOUNT == 1) files += fmt::format("{} ", file);
    return files;
  };
  const auto stop = [] {
    zx_glob.ZXSHUTTINGDOWN = 1;
    zfPostInit();
    zx_glob.ZXSHUTTINGDOWN = 0;
  };
  owners[0]->openAnswer[5] = 2;  // the first failure ends the opening
  zfPostInit();
  EXPECT_EQ(loginFiles(), "1 2 3 4 ");
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_EQ(errors()[0].cause, "zfOpenPhysical: zfOpenUsing(FileId,42h)");
  stop();
  EXPECT_EQ(loginFiles(), "");
  EXPECT_EQ(zfOpenState(4).OPENCOUNT, 0);

  zfPostInit();  // up to the file limit, 25
  std::string all;
  for (int16_t file = 1; file <= 25; ++file) all += fmt::format("{} ", file);
  EXPECT_EQ(loginFiles(), all);
  EXPECT_EQ(zfOpenState(26).OPENED, 0);
  stop();
  EXPECT_EQ(loginFiles(), "");
  for (int16_t file = 1; file <= 25; ++file) EXPECT_EQ(zfOpenState(file).OPENCOUNT, 0) << file;
}

// Until the frame runs, the station's timer signals a thread that holds files,
// and the thread's event filter closes its idle files.
TEST_F(OpenFiles, TheStationTimerMakesAThreadCloseItsIdleFiles) {
  int32_t now = 1000;
  zfSetOpenFilesClock([&] { return now; });
  zf_glob.zfHoldFileOpenTime = 10;
  ASSERT_EQ(ZFOPEN(83), 0);
  ZFCLOSE(83);
  now += 1001;
  {
    const ZfIdleTimer timer(std::chrono::milliseconds(10));
    const std::optional<Event> signal =
        waitEvent([](const Event& e) { return e.code == kSignalFileIdle; }, std::chrono::seconds(20));
    ASSERT_TRUE(signal.has_value());
  }
  EXPECT_EQ(zfOpenState(83).OPENED, 1);
  EXPECT_FALSE(ZTTHREADACCEPT());  // the loop has nothing more to do with it
  EXPECT_EQ(zfOpenState(83).OPENED, 0);
  while (discardEvent()) {
  }
}

// A changed setting of the module trims every record cache to the new limits.
TEST_F(OpenFiles, AChangedSettingTrimsTheRecordCaches) {
  zf_glob.zfMaxCacheRecords = 5;
  zf_glob.zfMaxCacheSize = 1000;
  zf_glob.zfMaxCacheAge = 10;
  zfCacheReset();
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(zfCacheKeep(84));
  ASSERT_TRUE(zfCacheKeep(86));
  zf_glob.zfMaxCacheRecords = 2;
  ZFDEFAULTCHANGED(0);
  EXPECT_EQ(zfCacheStatus(84), 2);
  EXPECT_EQ(zfCacheStatus(86), 1);
}

// A name put and remembered (a copy to verify, say) is opened as it stands; a
// name the open looked up is remembered until the path is forgotten.
TEST_F(OpenFiles, ARememberedNameIsOpenedAsItStands) {
  const std::string copy = "\\copies\\corvanersc\\!rsc";
  ZFFORGETPATH(83, 1);
  ZFPUTNAME(83, copy);
  ZFREMEMBERPATH(83);
  ASSERT_EQ(ZFOPEN(83), 0);
  EXPECT_EQ(owner_.names[83], copy);
  ZFCLOSE(83);
  ZFFORGETPATH(83, 1);
  EXPECT_EQ(zfIsPathRemembered(83), 0);
  ASSERT_EQ(ZFOPEN(83), 0);
  EXPECT_TRUE(owner_.names[83].ends_with("corvanersc\\!rsc") && owner_.names[83] != copy) << owner_.names[83];
  EXPECT_EQ(zfIsPathRemembered(83), 1);
  const std::size_t names = owner_.names.size();
  EXPECT_EQ(ZFLOCATE(83), 0);  // remembered: not looked up again
  EXPECT_EQ(owner_.names.size(), names);
  ZFCLOSE(83);
}

// The first open of a table in the process is bracketed by a local recovery
// mark, which stays when the store found the file damaged (36).
TEST_F(OpenFiles, TheFirstOpenIsBracketedByALocalRecoveryMark) {
  owner_.openAnswer[88] = 36;
  EXPECT_EQ(ZFOPEN(88, 0, 0, 1), 36);
  EXPECT_EQ(ZFOPEN(89), 0);
  EXPECT_TRUE(ZFRECOVERNEEDED(88, 0));
  EXPECT_FALSE(ZFRECOVERNEEDED(89, 0));
  EXPECT_FALSE(ZFRECOVERNEEDED(89, 1));
  EXPECT_FALSE(ZFRECOVERNEEDED(0, 1));  // the data set's list is left alone
  ZFCLOSE(89);
  ZFRECOVERCLEAR(88, 0, 1);
}

}  // namespace
}  // namespace corvane
