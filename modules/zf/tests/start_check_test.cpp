// The file system's start on a data set built in a temporary system folder:
// the start-up check with its recovery list, the recovery station's options and
// the data set it holds alone, the crash question, the locate check, the
// backup check, the run table, the upgrade's purge and a new data set's files.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "modules/common/module.h"
#include "modules/common/modules.h"
#include "modules/gx/data/paths.h"
#include "modules/gx/data_services/context_files.h"
#include "modules/gx/tests/shown_dialogs.h"
#include "modules/tr/glob.h"
#include "modules/tr/tables.h"
#include "modules/tr/tr.h"
#include "modules/zf/glob.h"
#include "modules/zf/table_layer.h"
#include "modules/zf/zf.h"
#include "modules/zx/glob.h"
#include "runtime/core/calendar.h"
#include "runtime/core/command_line.h"
#include "runtime/core/last_error.h"
#include "runtime/threads/threads.h"
#include "runtime/ui/headless_driver.h"

namespace corvane {
namespace {

const int16_t kMch = ZFNUMBER("mch");
const int16_t kSoh = ZFNUMBER("soh");
const int16_t kWoa = ZFNUMBER("woa");

class StartCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string folder = (std::filesystem::temp_directory_path() / "corvane-start-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    folder_ = folder;
    savedFolder_ = ZFPATH();
    zfSetSystemFolder(systemPath(folder_));
    zx_glob.ZXINIFILENAME = systemPath(folder_ + "/local.set");
    ASSERT_NE(adoptThread(), 0);
    tr_glob = TrGlob{};
    tr_glob.trSite = 1;
    tr_glob.trStation = "PC1";
    zfResetRegistryFound();
    zfResetMainInit();
    zfModule().PREBOOT();
    ASSERT_TRUE(zfRegistryChosen());
  }
  void TearDown() override {
    ZFCLOSETIGHTALL(1);
    zfLeaveDataSet(folder_ + "/data/corvanezfr");
    zfSetRecoveryWindows({});
    setCommandLine({});
    zfResetMainInit();
    leaveThread();
    tr_glob = TrGlob{};
    zx_glob = ZxGlob{};
    zfResetRegistryFound();
    zfSetSystemFolder(savedFolder_);
    zf_glob = ZfGlob{};
    std::filesystem::remove_all(folder_);
  }

  static std::string global(std::string_view section, std::string_view key) {
    return GXGETINI(section, key, "", zfRecoveryContextFile(1));
  }
  static std::string local(std::string_view section, std::string_view key) {
    return GXGETINI(section, key, "", zx_glob.ZXINIFILENAME);
  }
  static void nominate(std::string_view station) {
    GXPUTINI("Recover", "Station", station, zfRecoveryContextFile(1));
  }
  // The options the recovery window answers, in turn; the last one repeats.
  static void choose(std::vector<std::pair<uint8_t, uint8_t>> answers, std::vector<std::string>* lists = nullptr) {
    auto next = std::make_shared<std::size_t>(0);
    zfSetRecoveryWindows([answers, next, lists](int16_t, uint8_t& option, uint8_t& all, std::string_view tables) {
      const auto& [chosen, forAll] = answers[std::min(*next, answers.size() - 1)];
      ++*next;
      option = chosen;
      all = forAll;
      if (lists) lists->emplace_back(tables);
    });
  }
  // A trs record without a record number: outside the record-number key.
  static void addUnnumbered() {
    ASSERT_EQ(ZFOPEN(kTrsFile), 0);
    zfClearRecordThis(kTrsFile, 0);
    trLayer(kTrsFile).record<trs::Record>().Site = 7;
    ZFADDTHIS(kTrsFile);
    ASSERT_EQ(errorCode(), 0);
    ZFCLOSE(kTrsFile);
  }
  // Points a table of this site and station at a folder that holds no data set.
  void registerElsewhere(int16_t file) {
    ASSERT_EQ(ZFOPEN(kRegistryFile), 0);
    zfClearRecordThis(kRegistryFile, 0);
    zfr::Record& record = zfrLayer().record<zfr::Record>();
    record.RecNo = 900 + file;
    record.Site = 1;
    record.Station = "PC1";
    record.File = ZFLABEL(file);
    record.Path = systemPath(folder_) + "\\nowhere\\corvane" + ZFLABEL(file);
    ZFADDTHIS(kRegistryFile);
    ASSERT_EQ(errorCode(), 0);
    ZFCLOSE(kRegistryFile);
    ZFFORGETPATH(file, 1);
  }

  std::string folder_;
  std::string savedFolder_;
};

TEST_F(StartCheck, ANewDataSetIsBuiltAndAnOrdinaryStartLocatesEveryFile) {
  EXPECT_EQ(local("Corvane", "Data"), systemPath(folder_) + "\\data\\corvanezfr");
  EXPECT_EQ(local("Corvane", "Training"), systemPath(folder_) + "\\training\\corvanezfr");
  for (const int16_t file : {kRegistryFile, kTrsFile, kMch})
    EXPECT_EQ(ZFEXISTS(file), 1) << file;
  testing::ShownDialogs shown;
  EXPECT_TRUE(ZFMAININIT());
  EXPECT_TRUE(shown.messages().empty());
  EXPECT_TRUE(ZFMAININIT());  // the stored answer
}

TEST_F(StartCheck, ABuildOverADataSetHoldingRecordsStopsAndWipesNothing) {
  addUnnumbered();
  EXPECT_EXIT(zfModule().PREBOOT(), ::testing::ExitedWithCode(1), "Cannot create file: trs");
  ASSERT_EQ(ZFOPEN(kTrsFile), 0);
  EXPECT_EQ(ZFRECORDS(kTrsFile, 0), 1);
  ZFCLOSE(kTrsFile);
}

TEST_F(StartCheck, FixMarksTheNamedTablesOncePerProcess) {
  struct Case {
    std::string fix;
    std::vector<int16_t> marked;
    std::vector<int16_t> unmarked;
  };
  const Case cases[] = {{"fix=ALL", {1, kMch, kSoh, kWoa, kLastTable}, {}},
                        {"fix=soh,mch,nolabel,woa", {kSoh, kMch}, {kWoa, 1}}};
  for (const Case& c : cases) {
    zfResetMainInit();
    setCommandLine(std::vector<std::string>{c.fix});
    EXPECT_FALSE(ZFMAININIT()) << c.fix;  // marks stand and no recovery station is named
    for (const int16_t file : c.marked) EXPECT_FALSE(global("Recover", ZFLABEL(file)).empty()) << c.fix << file;
    for (const int16_t file : c.unmarked) EXPECT_TRUE(global("Recover", ZFLABEL(file)).empty()) << c.fix << file;
    for (int16_t file = 1; file <= kLastTable; ++file) ZFRECOVERCLEAR(file, 1, 1);
    EXPECT_TRUE(ZFMAININIT(nullptr, 1)) << c.fix;  // run again: the switch is not applied twice
    EXPECT_TRUE(global("Recover", "soh").empty()) << c.fix;
  }
}

TEST_F(StartCheck, OnlyTheRecoveryStationPutsSavedCopiesBackAndTheLocalListMovesToTheGlobalOne) {
  // A recovery of trs that did not finish: its copy is saved (which enters it
  // as "Recovering") and the table changed after.
  std::string work;
  ASSERT_EQ(zfSaveFile(kTrsFile, 0, work), 0);
  ASSERT_TRUE(zfIsRecovering(kTrsFile, 1));
  addUnnumbered();
  zfSetRecovering(kSoh, 0);
  nominate("SERVER");
  testing::ShownDialogs shown;
  EXPECT_FALSE(ZFMAININIT());
  // Another station leaves the entry for the recovery station and stops, naming it.
  EXPECT_TRUE(zfIsRecovering(kTrsFile, 1));
  EXPECT_FALSE(zfIsRecovering(kSoh, 0));
  EXPECT_TRUE(ZFRECOVERNEEDED(kTrsFile, 1));
  EXPECT_TRUE(ZFRECOVERNEEDED(kSoh, 1));
  ASSERT_EQ(ZFOPEN(kTrsFile), 0);
  EXPECT_EQ(ZFRECORDS(kTrsFile, 0), 1);
  ZFCLOSE(kTrsFile);
  ASSERT_EQ(shown.messages().size(), 1u);
  EXPECT_EQ(shown.messages()[0].title, "Recover potentially damaged data [SOH]");
  EXPECT_NE(shown.messages()[0].text.find("The station  [SERVER]  is nominated to do this."), std::string::npos);

  // The recovery station puts the saved copy back while it holds the data set.
  tr_glob.trStation = "server";
  std::vector<std::string> lists;
  choose({{4, 1}}, &lists);
  EXPECT_TRUE(ZFMAININIT(nullptr, 1));
  EXPECT_FALSE(zfIsRecovering(kTrsFile, 1));
  EXPECT_FALSE(ZFRECOVERNEEDED(kTrsFile, 1));
  EXPECT_FALSE(ZFRECOVERNEEDED(kSoh, 1));
  EXPECT_TRUE(global("Recover", "Pending").empty());
  ASSERT_EQ(lists.size(), 1u);  // one answer for all
  EXPECT_EQ(lists[0], "SOH, trs");
  ASSERT_EQ(ZFOPEN(kTrsFile), 0);
  EXPECT_EQ(ZFRECORDS(kTrsFile, 0), 0);
  ZFCLOSE(kTrsFile);

  // Started as the agent, the recovery station is not the recovery station.
  GXPUTINI("Recovered", "mch", std::nullopt, zfRecoveryContextFile(1));
  ZFRECOVERSET(kMch, 0, 1);
  setCommandLine(std::vector<std::string>{"/Agent"});
  EXPECT_FALSE(ZFMAININIT(nullptr, 1));
  EXPECT_TRUE(ZFRECOVERNEEDED(kMch, 1));
}

TEST_F(StartCheck, EachRecoveryOptionOnTheRecoveryStation) {
  nominate("PC1");
  struct Case {
    uint8_t option;
    int16_t file;
    bool started;
    bool markStays;
    std::string message;
  };
  const Case cases[] = {
      {1, kTrsFile, true, false, ""},
      {2, kTrsFile, true, false, ""},
      {2, kRegistryFile, true, true, "Cannot re-create ZFR"},
      {3, kTrsFile, true, false, ""},
      {4, kTrsFile, true, false, ""},
      {5, kRegistryFile, true, true, "Cannot delete ZFR"},
      {6, kTrsFile, true, true, ""},
      {7, kTrsFile, false, true, ""},
      {8, kTrsFile, false, true, ""},
      {9, kTrsFile, false, true, "Attention!"},
  };
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.option) + " " + ZFLABEL(c.file);
    ZFRECOVERSET(c.file, 0, 1);
    choose({{c.option, 0}});
    testing::ShownDialogs shown;
    EXPECT_EQ(ZFMAININIT(nullptr, 1), c.started) << name;
    EXPECT_EQ(ZFRECOVERNEEDED(c.file, 1) != 0, c.markStays) << name;
    if (c.message.empty()) {
      EXPECT_TRUE(shown.messages().empty()) << name;
    } else {
      ASSERT_FALSE(shown.messages().empty()) << name;
      EXPECT_EQ(shown.messages().back().title, c.message) << name;
    }
    ZFRECOVERCLEAR(c.file, 1, 1);
    GXPUTINI("Recovered", ZFLABEL(c.file), std::nullopt, zfRecoveryContextFile(1));  // the next mark is not stale
  }
  EXPECT_EQ(local("Corvane", "Registry"), local("Corvane", "Data"));  // option 8: back to the live data set
  EXPECT_EQ(zx_glob.ZXRESTART, 1);
  zx_glob.ZXRESTART = 0;
  GXPUTINI("Corvane", "Data", std::nullopt, zx_glob.ZXINIFILENAME);
  ZFRECOVERSET(kTrsFile, 0, 1);
  choose({{8, 0}});
  testing::ShownDialogs shown;
  EXPECT_FALSE(ZFMAININIT(nullptr, 1));
  ASSERT_EQ(shown.messages().size(), 1u);
  EXPECT_EQ(shown.messages()[0].text, "The \"[Corvane] Data=\" line is missing from " + zx_glob.ZXINIFILENAME +
                                          "\nCannot change data set");
  EXPECT_EQ(zx_glob.ZXRESTART, 0);
}

TEST_F(StartCheck, ATableWhoseFileIsMissingIsRecordedAsRecovered) {
  nominate("PC1");
  registerElsewhere(kTrsFile);
  for (const uint8_t option : {1, 2, 3, 5}) {
    GXPUTINI("Recovered", "trs", std::nullopt, zfRecoveryContextFile(1));
    ZFRECOVERSET(kTrsFile, 0, 1);
    choose({{option, 0}});
    ZFMAININIT(nullptr, 1);  // the locate check then misses it
    EXPECT_FALSE(ZFRECOVERNEEDED(kTrsFile, 1)) << int(option);
    EXPECT_FALSE(global("Recovered", "trs").empty()) << int(option);
  }
}

TEST_F(StartCheck, ATableTakenOutOfTheDataSetIsFoundMissingWhileTheDataSetIsHeld) {
  nominate("PC1");
  std::string work;
  ASSERT_EQ(zfSaveFile(kTrsFile, 1, work), 0);  // the table leaves the database
  zfClearRecovering(kTrsFile, 1);
  for (const uint8_t option : {1, 5}) {
    GXPUTINI("Recovered", "trs", std::nullopt, zfRecoveryContextFile(1));
    ZFRECOVERSET(kTrsFile, 0, 1);
    choose({{option, 0}});
    ZFMAININIT(nullptr, 1);
    EXPECT_FALSE(ZFRECOVERNEEDED(kTrsFile, 1)) << int(option);
    EXPECT_FALSE(global("Recovered", "trs").empty()) << int(option);
    EXPECT_EQ(ZFEXISTS(kTrsFile, std::nullopt, 1, 1), 2) << int(option);  // not made again by a repair
  }
}

TEST_F(StartCheck, ApplyToAllHoldsExceptForDelete) {
  nominate("PC1");
  std::vector<std::string> lists;
  // The registry comes first; deleting it is refused, and the next table asks again.
  for (const uint8_t option : {1, 5}) {
    lists.clear();
    for (const int16_t file : {kRegistryFile, kTrsFile}) {
      GXPUTINI("Recovered", ZFLABEL(file), std::nullopt, zfRecoveryContextFile(1));
      ZFRECOVERSET(file, 0, 1);
    }
    choose({{option, 1}, {4, 0}}, &lists);
    EXPECT_TRUE(ZFMAININIT(nullptr, 1)) << int(option);
    EXPECT_EQ(lists.size(), option == 1 ? 1u : 2u) << int(option);
    EXPECT_EQ(ZFRECOVERNEEDED(kRegistryFile, 1) != 0, option == 5) << int(option);
    for (const int16_t file : {kRegistryFile, kTrsFile}) ZFRECOVERCLEAR(file, 1, 1);
  }
}

TEST_F(StartCheck, AStationCannotConnectWhileTheRecoveryStationWorks) {
  nominate("SERVER");
  ZFRECOVERSET(kMch, 0, 1);
  ZFCLOSETIGHTALL(1);
  zfLeaveDataSet(folder_ + "/data/corvanezfr");
  int working[2];
  int goOn[2];
  ASSERT_EQ(pipe(working), 0);
  ASSERT_EQ(pipe(goOn), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(working[0]);
    close(goOn[1]);
    tr_glob.trStation = "SERVER";
    zfSetRecoveryWindows([&](int16_t, uint8_t& option, uint8_t& all, std::string_view) {
      char byte = 'w';
      (void)!write(working[1], &byte, 1);
      (void)!read(goOn[0], &byte, 1);
      option = 4;
      all = 0;
    });
    _exit(ZFMAININIT(nullptr, 1) ? 0 : 1);
  }
  close(working[1]);
  close(goOn[0]);
  char byte = 0;
  ASSERT_EQ(read(working[0], &byte, 1), 1);
  testing::ShownDialogs shown;
  EXPECT_FALSE(ZFMAININIT(nullptr, 1));
  ASSERT_EQ(shown.messages().size(), 1u);
  EXPECT_EQ(shown.messages()[0].title, "Recover potentially damaged data [ZFR]");
  EXPECT_NE(shown.messages()[0].text.find("[SERVER]"), std::string::npos);
  ASSERT_EQ(write(goOn[1], &byte, 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(working[0]);
  close(goOn[1]);
  EXPECT_FALSE(ZFRECOVERNEEDED(kMch, 1));
  EXPECT_TRUE(ZFMAININIT(nullptr, 1));
}

TEST_F(StartCheck, TheCrashQuestionRunsTheQuickVerifyOnYes) {
  const std::string mark = "Data,01/01/2026,10:00,PC1";
  HeadlessDriver driver;
  zx_glob.ZXFRAMETHREAD = threadNumber();
  zx_glob.ZXFRAMERUNNING = 1;
  struct Case {
    std::vector<std::string> answers;
    bool started;
    bool marksGoGlobal;
  };
  const Case cases[] = {{{"&Yes"}, true, false}, {{"&No", "&Yes"}, false, true}, {{"&Cancel"}, false, false}};
  for (const Case& c : cases) {
    for (const std::string_view label : {"trs", "trd"}) GXPUTINI("Recover", label, mark, zx_glob.ZXINIFILENAME);
    bool started = !c.started;
    const int thread = driver.open([&] {
      started = ZFMAININIT(nullptr, 1);
      ZFCLOSETIGHTALL(1);
    });
    const std::optional<WindowState> question = driver.waitWindow(
        [](const WindowState& window) { return window.kind == "message" && window.title.ends_with("Verify files"); },
        std::chrono::seconds(60));
    ASSERT_TRUE(question);
    EXPECT_NE(dialogText(*question).find("\r\n\r\n  TRD, TRS\r\n\r\n"), std::string::npos);
    for (const std::string& answer : c.answers) EXPECT_TRUE(driver.answer(answer, std::chrono::seconds(60))) << answer;
    joinThread(thread);
    EXPECT_EQ(started, c.started) << c.answers[0];
    EXPECT_EQ(local("Recover", "trs").empty(), c.started || c.marksGoGlobal) << c.answers[0];
    EXPECT_EQ(ZFRECOVERNEEDED(kTrsFile, 1) != 0, c.marksGoGlobal) << c.answers[0];
    for (const int16_t file : {kTrsFile, kTrdFile}) {
      ZFRECOVERCLEAR(file, 0, 1);
      ZFRECOVERCLEAR(file, 1, 1);
    }
  }
  zx_glob.ZXFRAMERUNNING = 0;
}

TEST_F(StartCheck, AFileProblemIsHandedBackToTheUpgradeWithoutAMessage) {
  registerElsewhere(kTrsFile);
  testing::ShownDialogs shown;
  int32_t code = -1;
  EXPECT_FALSE(ZFMAININIT(&code));
  EXPECT_EQ(code, 2);
  EXPECT_TRUE(shown.messages().empty());
  code = -1;
  EXPECT_FALSE(ZFMAININIT(&code));  // checked again, not the stored answer
  EXPECT_EQ(code, 2);
  EXPECT_FALSE(ZFMAININIT(nullptr, 1));
  ASSERT_EQ(shown.errors().size(), 1u);
  EXPECT_EQ(shown.errors()[0].code, 2);
}

TEST_F(StartCheck, RecordsOutsideTheRecordNumberKeyAskForTheKeysToBeRecovered) {
  addUnnumbered();
  testing::ShownDialogs shown;
  EXPECT_FALSE(ZFMAININIT());  // nobody to answer: No
  ASSERT_FALSE(shown.messages().empty());
  EXPECT_EQ(shown.messages().back().title, "Recover damaged keys? [TRS]");

  // Once the keys are rebuilt the start goes on.
  ASSERT_EQ(ZFREBUILDFILE(kTrsFile), 0);
  EXPECT_TRUE(ZFMAININIT(nullptr, 1));
}

TEST_F(StartCheck, TheBackupCheckCoversTablesNeverBackedUpByARealCopy) {
  // A backup folder that cannot be made (a file stands in its place): nothing
  // is recorded, and the warning names them.
  { std::ofstream(folder_ + "/data/backup") << "in the way"; }
  testing::ShownDialogs shown;
  EXPECT_EQ(zfCheckBackups(), 1);
  EXPECT_EQ(zfBackupDate(kTrsFile), 0);
  ASSERT_EQ(shown.messages().size(), 1u);
  EXPECT_EQ(shown.messages()[0].title, "Backup Overdue");
  EXPECT_NE(shown.messages()[0].text.find("trs"), std::string::npos);

  std::filesystem::remove(folder_ + "/data/backup");
  shown.reset();
  EXPECT_EQ(zfCheckBackups(), 1);
  EXPECT_TRUE(std::filesystem::exists(folder_ + "/data/backup/corvanezfr.000"));
  EXPECT_EQ(zfBackupDate(kTrsFile), today());
  EXPECT_EQ(zfBackupDate(kRegistryFile), today());
  EXPECT_TRUE(shown.messages().empty());
}

TEST_F(StartCheck, TheRunTableOfTheFileSystem) {
  Module& zf = zfModule();
  std::string name;
  EXPECT_EQ(zf.RUN(1, name), 0);
  EXPECT_EQ(name, "zfChangeDataSet");
  for (const std::string_view from : {"ZFISDUPLICATE", "nosuch"}) {
    name = from;
    zf.RUN(1, name);
    EXPECT_EQ(name, "") << from;
  }
  std::vector<std::string> slots(6);
  std::string kind;
  name = "zfrView";
  EXPECT_EQ(zf.RUN(2, name, 2, std::span(slots).first(2), &kind), 0);
  EXPECT_EQ(kind, "MENU");
  EXPECT_EQ(slots[0], "0");
  name = "zfIsDuplicate";
  EXPECT_EQ(zf.RUN(2, name, 6, std::span(slots), &kind), 0);
  EXPECT_EQ(kind, "FUNC");
  EXPECT_EQ(slots, (std::vector<std::string>{"-170", "2", "164", "51", "51", "51"}));
  std::vector<std::string> three(3);
  name = "zfChangeDataSetName";
  EXPECT_EQ(zf.RUN(4, name, 3, std::span(three)), 0);
  EXPECT_EQ(three, (std::vector<std::string>{"Change Data Name", "P", "Change data set name"}));

  testing::ShownDialogs shown;
  EXPECT_EQ(zf.RUN(4, name, 2, std::span(three).first(2)), kErrorRefused);
  EXPECT_EQ(zf.RUN(7, name), kErrorInternal);
  name = "zfIsDuplicate";
  EXPECT_EQ(zf.RUN(3, name, 2, std::span(slots).first(2)), kErrorInternal);
  const std::vector<testing::ShownError> errors = shown.errors();
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0].cause, "zfRun:Describe: Must have 3 parameters");
  EXPECT_EQ(errors[1].cause, "zfRun: Called with illegal OpCode [7]");
  EXPECT_EQ(errors[2].cause, "zfRun:zfIsDuplicate: Needs 6 parameters. Given 2");

  // The function's values travel as raw images: file, key and three flags in, the duplicate's number out.
  slots = {std::string(4, '\0'), std::string("\x87\x00", 2), std::string("\x01\x00\x00\x00", 4),
           std::string(1, '\0'), std::string(1, '\0'), std::string(1, '\0')};
  EXPECT_EQ(zf.RUN(3, name, 6, std::span(slots)), 0);
  EXPECT_EQ(slots[0], std::string(4, '\0'));

  std::string version, stamps, built;
  zf.SETVERSION(version, stamps, built);
  EXPECT_EQ(version, "21.3.6 02/04/07");
  EXPECT_FALSE(zf.START(false));
  zf.PreStartNo = 4;
  EXPECT_TRUE(zf.START(true));  // started already
  zf.PreStartNo = 0;
}

TEST_F(StartCheck, TheUpgradePurgesRegistryRecordsOfNoTableOrOfTheBuildSite) {
  struct Row {
    int32_t recNo;
    uint8_t site;
    std::string_view file;
    bool kept;
  };
  const Row rows[] = {{801, 1, "xyz", false}, {802, 21, "mch", false}, {803, 2, "mch", true}};
  ASSERT_EQ(ZFOPEN(kRegistryFile), 0);
  zfr::Record& record = zfrLayer().record<zfr::Record>();
  for (const Row& row : rows) {
    zfClearRecordThis(kRegistryFile, 0);
    record.RecNo = row.recNo;
    record.Site = row.site;
    record.Station = "PC9";
    record.File = row.file;
    ZFADDTHIS(kRegistryFile);
    ASSERT_EQ(errorCode(), 0);
  }
  uint8_t reply = 2;
  zfModule().UPGRADE(3, kMch, reply);  // the last record is in the buffer
  EXPECT_EQ(reply, 2);
  record.Site = 21;
  zfModule().UPGRADE(3, kMch, reply);
  EXPECT_EQ(reply, 3);
  zfModule().UPGRADE(3, -5, reply = 2);
  EXPECT_EQ(reply, 2);
  ZFCLOSE(kRegistryFile);

  zfModule().UPGRADE(6, 0, reply = 2);
  EXPECT_EQ(reply, 2);
  for (const Row& row : rows) EXPECT_EQ(ZFRECORDEXISTS(kRegistryFile, row.recNo) != 0, row.kept) << row.recNo;
}

// A registry path kept relative to the system folder names the same lock file
// as the absolute one the store uses: the table opens, nothing stops.
TEST_F(StartCheck, ARelativeRegistryPathOpensItsTables) {
  const std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::current_path(folder_);
  ZFCLOSETIGHTALL(1);
  zfLeaveDataSet(folder_ + "/data/corvanezfr");
  GXPUTINI("Corvane", "Registry", "data\\corvanezfr", zx_glob.ZXINIFILENAME);
  zfResetRegistryFound();
  ASSERT_EQ(ZFSETREGISTRYPATH(), 1);
  EXPECT_EQ(zf_glob.ZFREGISTRYPATH, "data\\corvanezfr");
  EXPECT_EQ(ZFOPEN(kTrsFile), 0);
  EXPECT_EQ(ZFOPEN(kRegistryFile), 0);
  ZFCLOSETIGHTALL(1);
  std::filesystem::current_path(saved);
}

}  // namespace
}  // namespace corvane
