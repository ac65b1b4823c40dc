// Table names and paths, the registry's location and the data set's name, and
// the recovery lists, on a folder of the system's own notation and on real data
// sets in a temporary folder.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>

#include "modules/zb/tables/zbs.h"
#include "modules/zf/glob.h"
#include "modules/zx/glob.h"
#include "modules/common/module.h"
#include "modules/common/module_list.h"
#include "modules/gx/data/paths.h"
#include "modules/gx/data_services/context_files.h"
#include "modules/gx/gx.h"
#include "modules/gx/tests/shown_dialogs.h"
#include "modules/tr/glob.h"
#include "modules/tr/tr.h"
#include "modules/zf/zf.h"
#include "modules/zt/glob.h"
#include "modules/zx/zx.h"
#include "runtime/core/calendar.h"
#include "runtime/core/command_line.h"
#include "runtime/core/last_error.h"
#include "runtime/core/picture.h"
#include "runtime/store/store.h"
#include "runtime/threads/threads.h"

namespace corvane {
namespace {

const int16_t kMch = ZFNUMBER("mch");
const int16_t kSoh = ZFNUMBER("soh");

// The system folder and registry path of one test, put back afterwards.
class PathState {
 public:
  PathState(std::string_view systemFolder, std::string_view registryPath) : saved_(ZFPATH()) {
    zfSetSystemFolder(systemFolder);
    zf_glob.ZFREGISTRYPATH = registryPath;
  }
  ~PathState() {
    zfSetSystemFolder(saved_);
    zf_glob = ZfGlob{};
  }
  PathState(const PathState&) = delete;
  PathState& operator=(const PathState&) = delete;

 private:
  std::string saved_;
};

TEST(ZfPaths, NamesAndPathsOfTheSystemsNotation) {
  PathState state("C:\\Corvane", "data\\corvanezfr");
  struct Case {
    std::string got;
    std::string_view expected;
  };
  const Case cases[] = {
      {ZFPATH(), "C:\\Corvane"},
      {ZFMAKEPATH("data\\corvanezfr"), "C:\\CORVANE\\data\\corvanezfr"},
      {ZFMAKEPATH(".\\data"), "C:\\CORVANE\\data"},
      {ZFMAKEPATH("..\\x"), "C:\\CORVANE\\..\\x"},
      {ZFMAKEPATH("D:\\Data\\X"), "d:\\data\\x"},
      // A host path keeps its case (see the closing note).
      {ZFMAKEPATH("\\\\Server\\Share"), "\\\\Server\\Share"},
      {ZFMAKEPATH("%registry%\\previous\\"), "C:\\CORVANE\\data\\previous\\"},
      {ZFMAKEPATH("%REGISTRY%\\A\\%registry%\\b"), "C:\\CORVANE\\data\\a\\%registry%\\b"},
      {ZFMAKEPATH("%registry%\\x", "corvanezfr"), "C:\\CORVANE\\x"},
      {ZFMAKEPATH("%registry%\\x", "E:\\Sets\\Two\\corvanezfr"), "e:\\sets\\two\\x"},
      {ZFUNMAKEPATH("", 0), ""},
      {ZFUNMAKEPATH(ZFMAKEPATH("%registry%\\corvanemch"), 0), "%registry%\\corvanemch"},
      {ZFUNMAKEPATH("C:\\Corvane\\Configs\\x", 0), "configs\\x"},
      {ZFUNMAKEPATH("d:\\other\\x", 0), "d:\\other\\x"},
      {ZFINTERNALNAME(kMch, "%registry%\\corvanemch  "), "C:\\CORVANE\\data\\corvanemch\\!mch"},
      {ZFINTERNALNAME(kMch, "d:\\x\\y\\!soh"), "d:\\x\\y\\!soh"},
      {ZFPHYSICALNAME("c:\\d\\corvanemch\\!mch"), "c:\\d\\corvanemch.tps"},
      {ZFPHYSICALNAME("c:\\d\\x.dat\\!mch"), "c:\\d\\x.dat"},
      {ZFPHYSICALNAME("c:\\d\\x\\!mch.old"), "c:\\d\\x.old"},
      {ZFPHYSICALNAME("c:\\d\\y.dat"), "c:\\d\\y.dat"},
      {ZFPHYSICALNAME("c:\\d.x\\y"), "c:\\d.x\\y.tps"},
      {ZFROOTLABEL(kMch), "mch"},
      {zfSignatureName("c:\\d\\x\\!mch  "), "c:\\d\\x\\!mchV"},
      {zfDefaultFileName(kMch), "corvanemch.tps"},
      {zfRegistryName(kRegistryFile, 0, 1), "C:\\CORVANE\\data\\corvanezfr\\!zfr"},
      {ZFGETPATH(kRegistryFile), "C:\\CORVANE\\data\\corvanezfr\\!zfr"},
      {ZFGETPATH(kRegistryFile, "e:\\b\\corvanezfr"), "e:\\b\\corvanezfr\\!zfr"},
      {ZFGETGLOBALINI(0), "C:\\CORVANE\\data\\corvane.set"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
  EXPECT_EQ(zfFileIdOfName("c:\\d\\x\\!mch"), kMch);
  EXPECT_EQ(zfFileIdOfName("c:\\d\\x\\!mchV"), kMch);
  EXPECT_EQ(zfFileIdOfName("c:\\d\\x\\!"), 0);
  EXPECT_EQ(zfFileIdOfName("c:\\d\\x"), 0);

  zf_glob.ZFREGISTRYPATH = "NoRegistrySet";
  EXPECT_EQ(ZFMAKEPATH("%registry%\\corvanemch"), "C:\\CORVANE\\corvanemch");
  EXPECT_EQ(ZFGETGLOBALINI(0), "C:\\CORVANE\\corvane.set");

  const std::string temp = ZFNEWTEMPFILENAME("csvx");
  ASSERT_GT(temp.size(), 12u);
  EXPECT_EQ(temp.substr(temp.size() - 4), ".csv");
  EXPECT_EQ(temp.find_first_not_of("0123456789", temp.size() - 12), temp.size() - 4) << temp;
  EXPECT_TRUE(ZFNEWTEMPFILENAME().ends_with(".tmp"));
}

// The registry path as it is kept, seen through the previous folder that is
// derived from it before its file is looked for.
TEST(ZfRegistryLocation, PathsAreKeptRelativeToTheSystemFolder) {
  struct Case {
    std::string_view systemFolder, path, previousFolder;
  };
  const Case cases[] = {
      {"\\srv\\Corvane\\Sys", "..\\data\\corvanezfr.tps", "\\srv\\Corvane\\data\\previous\\"},
      {"\\srv\\Corvane\\Sys", "  .\\Data\\corvanezfr", "\\srv\\Corvane\\Sys\\Data\\previous\\"},
      {"\\srv\\Corvane\\Sys", "\\srv\\Corvane\\Sys\\Data\\corvanezfr", "\\srv\\Corvane\\Sys\\Data\\previous\\"},
      {"C:\\Corvane\\Sys", "C:\\CORVANE\\SYS\\Data\\corvanezfr", "C:\\CORVANE\\SYS\\data\\previous\\"},
      {"C:\\Corvane", "data\\corvanezfr", "C:\\CORVANE\\data\\previous\\"},
  };
  for (const Case& c : cases) {
    PathState state(c.systemFolder, "");
    EXPECT_EQ(ZFSETREGISTRYPATH(c.path), 2) << c.path;  // no such file
    EXPECT_EQ(zf_glob.ZFPREVIOUSPATH, c.previousFolder) << c.path;
    EXPECT_EQ(zf_glob.ZFREGISTRYPATH, "NoRegistrySet");
  }
  PathState state("C:\\Corvane", "");
  ZFSETREGISTRYPATH("data\\corvanezfr");
  EXPECT_EQ(zf_glob.ZFRECOVERPATH, "C:\\CORVANE\\data\\recover\\");
  EXPECT_EQ(zf_glob.ZFBOOTPATH, "C:\\CORVANE\\boot\\");
}

// A data set in a temporary folder: the registry file, the station's local
// context file, and the system folder above them.
class ZfDataSet : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string folder = (std::filesystem::temp_directory_path() / "corvane-paths-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    folder_ = folder;
    std::filesystem::create_directories(folder_ + "/data");
    savedFolder_ = ZFPATH();
    zfSetSystemFolder(systemPath(folder_));
    zx_glob.ZXINIFILENAME = systemPath(folder_ + "/local.set");
    zfResetRegistryFound();
    trSetSite(0);
    tr_glob.trStation = "Station";  // this PC's identity is known: no window asks for it
  }
  void TearDown() override {
    ZFCLOSETHIS(kRegistryFile);
    ZFFORGETPATH(kRegistryFile, 1);
    ZFFORGETPATH(kMch, 1);
    setCommandLine({});
    zfResetRegistryFound();
    trSetSite(0);
    tr_glob.trStation = "DontKnow";
    zx_glob.ZXINIFILENAME.clear();
    zfSetSystemFolder(savedFolder_);
    zf_glob = ZfGlob{};
    std::filesystem::remove_all(folder_);
  }

  // Makes the registry of folder Sub with the records given.
  void makeRegistry(std::string_view sub = "data") {
    std::ofstream(folder_ + "/" + std::string(sub) + "/corvane.tcf").put('\0');
    ZFFORGETPATH(kRegistryFile, 1);
    ZFPUTNAME(kRegistryFile, systemPath(folder_ + "/" + std::string(sub) + "/corvanezfr"));
    zfCreateThis(kRegistryFile);
    ASSERT_EQ(errorCode(), 0);
    ZFFORGETPATH(kRegistryFile, 1);
  }
  void addRecord(uint8_t site, std::string_view station, std::string_view file, std::string_view path) {
    ASSERT_FALSE(ZFGETPATH(kRegistryFile).empty());
    ZFPUTNAME(kRegistryFile, ZFGETPATH(kRegistryFile));
    ZFOPENTHIS(kRegistryFile, 0x42);
    ASSERT_EQ(errorCode(), 0);
    zfClearRecordThis(kRegistryFile, 0);
    zfr::Record& record = zfrLayer().record<zfr::Record>();
    record.RecNo = ++records_;
    record.Site = site;
    record.Station = station;
    record.File = file;
    record.Path = path;
    ZFADDTHIS(kRegistryFile);
    EXPECT_EQ(errorCode(), 0);
    ZFCLOSETHIS(kRegistryFile);
  }
  std::string local(std::string_view section, std::string_view key) {
    return GXGETINI(section, key, "", zx_glob.ZXINIFILENAME);
  }

  std::string folder_;
  std::string savedFolder_;
  int32_t records_ = 0;
};

TEST_F(ZfDataSet, TheRegistryIsChosenAndChecked) {
  EXPECT_EQ(ZFSETREGISTRYPATH(), 0);  // nothing anywhere
  EXPECT_EQ(zf_glob.ZFREGISTRYPATH, "NoRegistrySet");
  EXPECT_EQ(ZFSETREGISTRYPATH("data\\corvanezfr"), 2);
  makeRegistry();
  EXPECT_EQ(ZFSETREGISTRYPATH("NoRegistrySet"), 0);
  EXPECT_EQ(local("Corvane", "Registry"), "");

  // The switch is read at start; once a registry was found it is not.
  setCommandLine(std::vector<std::string>{"registry=data\\corvanezfr.tps"});
  EXPECT_EQ(ZFSETREGISTRYPATH(), 1);
  EXPECT_EQ(zf_glob.ZFREGISTRYPATH, "data\\corvanezfr");
  EXPECT_EQ(local("Corvane", "Registry"), "");  // no path argument: not written
  std::filesystem::create_directories(folder_ + "/training");
  makeRegistry("training");
  setCommandLine(std::vector<std::string>{"registry=training\\corvanezfr"});
  EXPECT_EQ(ZFSETREGISTRYPATH(), 0);  // the local context file names none
  EXPECT_EQ(ZFSETREGISTRYPATH("data\\corvanezfr"), 1);
  EXPECT_EQ(local("Corvane", "Registry"), systemPath(folder_) + "\\data\\corvanezfr");
  EXPECT_EQ(ZFSETREGISTRYPATH(), 1);
  EXPECT_EQ(zf_glob.ZFREGISTRYPATH, "data\\corvanezfr");
  EXPECT_EQ(ZFGETGLOBALINI(0), systemPath(folder_) + "\\data\\corvane.set");
  zf_glob.ZFSYSTEMPATH = systemPath(folder_);
  EXPECT_EQ(ZFGETGLOBALINI(1), systemPath(folder_) + "\\system.set");

  // A registry table of another layout.
  std::filesystem::create_directories(folder_ + "/odd");
  {
    std::shared_ptr<DataSet> dataSet;
    ASSERT_EQ(DataSet::open(folder_ + "/odd/corvanezfr", true, dataSet), 0);
    std::unique_ptr<Connection> connection;
    ASSERT_EQ(dataSet->connect(connection), 0);
    TableInfo odd = zbs::table;  // another table's layout under the registry's label
    odd.label = "zfr";
    ASSERT_EQ(connection->createTable(odd), 0);
  }
  EXPECT_EQ(ZFSETREGISTRYPATH("odd\\corvanezfr"), 3);
  EXPECT_EQ(zf_glob.ZFREGISTRYPATH, "NoRegistrySet");
}

TEST_F(ZfDataSet, TheDataSetIsNamedBySite) {
  makeRegistry();
  const std::string setFile = systemPath(folder_) + "\\data\\corvane.set";
  struct Case {
    uint8_t site;
    std::string_view stored, name;
  };
  const Case cases[] = {{3, "NoName", "NoName"}, {20, "noname", "TRAINING"}, {0, "", "LIVE"}, {20, "Ours", "Ours"}};
  for (const Case& c : cases) {
    trSetSite(c.site);
    GXPUTINI("DataSet", "Name", c.stored, setFile);
    EXPECT_EQ(ZFSETREGISTRYPATH("data\\corvanezfr"), 1);
    EXPECT_EQ(zt_glob.ZTDATASETNAME, c.name) << int(c.site);
    EXPECT_EQ(GXGETINI("DataSet", "Name", "", setFile), c.name == "NoName" ? "NoName" : c.name);
  }
  setCommandLine(std::vector<std::string>{"name=Plant Two"});
  ZFSETREGISTRYPATH("data\\corvanezfr");
  EXPECT_EQ(zt_glob.ZTDATASETNAME, "Plant Two");
}

// Keeps the physical names of the tables of the module it stands in for.
class NameKeeper : public Module {
 public:
  explicit NameKeeper(int16_t file)
      : Module(ownerOf(file)->id()), substitute_(moduleIndex(ownerOf(file)->id()), *this) {}
  void ZFPUTNAME(int16_t file, std::string_view name) override { names_[file] = name; }
  std::string ZFGETNAME(int16_t file) override { return names_[file]; }

 private:
  std::map<int16_t, std::string> names_;
  ModuleSubstitute substitute_;
};

TEST_F(ZfDataSet, TablesAreFoundThroughTheRegistryForThisSiteAndStation) {
  NameKeeper owner(kMch);
  makeRegistry();
  ASSERT_EQ(ZFSETREGISTRYPATH("data\\corvanezfr"), 1);
  const std::string home = systemPath(folder_);
  addRecord(0, "Other", "mch", "elsewhere\\corvanemch");
  addRecord(4, "Station", "mch", "site4\\corvanemch");
  addRecord(0, "Station", "soh", "");
  EXPECT_EQ(ZFGETPATH(kMch), home + "\\data\\corvanemch\\!mch");  // no record of its own
  EXPECT_EQ(ZFGETPATH(kSoh), home + "\\data\\corvanesoh\\!soh");  // a record with no path
  trSetSite(4);
  EXPECT_EQ(ZFGETPATH(kMch), home + "\\site4\\corvanemch\\!mch");
  // Another registry, named for this lookup only.
  EXPECT_EQ(ZFGETPATH(kMch, "\\nowhere\\corvanezfr"), "");
  EXPECT_EQ(ZFGETPATH(kMch), home + "\\site4\\corvanemch\\!mch");

  EXPECT_EQ(ZFGETOLDPATH(kMch), home + "\\site4\\corvanemch\\!mch");
  EXPECT_EQ(ZFGETOLDPATH(kSoh), home + "\\data\\corvanesoh\\!soh");
  EXPECT_EQ(ZFLOCATE(0), -7);
  // Outside the data set's database: refused.
  EXPECT_EQ(ZFLOCATE(kMch), -15);
  EXPECT_EQ(ZFGETNAME(kMch), "");
  trSetSite(0);
  EXPECT_EQ(ZFLOCATE(kMch), 0);
  EXPECT_EQ(ZFGETNAME(kMch), home + "\\data\\corvanemch\\!mch");
  ZFREMEMBERPATH(kMch);
  ZFPUTNAME(kMch, "kept");
  EXPECT_EQ(ZFLOCATE(kMch), 0);  // remembered: not looked up again
  EXPECT_EQ(ZFGETNAME(kMch), "kept");
  EXPECT_EQ(ZFFORGETPATH(kMch, 0), 0);
  EXPECT_EQ(zfIsPathRemembered(kMch), 0);
  EXPECT_EQ(ZFGETNAME(kMch), "");
  EXPECT_EQ(ZFLOCATE(kMch), 0);
  EXPECT_EQ(ZFGETNAME(kMch), home + "\\data\\corvanemch\\!mch");
}

TEST_F(ZfDataSet, RecoveryMarksNestAndGoStale) {
  makeRegistry();
  ASSERT_EQ(ZFSETREGISTRYPATH("data\\corvanezfr"), 1);
  EXPECT_EQ(zfRecoveryContextFile(0), zx_glob.ZXINIFILENAME);
  EXPECT_EQ(zfRecoveryContextFile(1), systemPath(folder_) + "\\data\\corvane.set");

  ZFRECOVERSET(kSoh, 0, 0);
  ZFRECOVERSET(kSoh, 1, 0);
  EXPECT_TRUE(local("Recover", "soh").starts_with("Sig,"));
  ZFRECOVERCLEAR(kSoh, 0, 0);
  EXPECT_TRUE(ZFRECOVERNEEDED(kSoh, 0));
  ZFRECOVERCLEAR(kSoh, 0, 0);
  EXPECT_FALSE(ZFRECOVERNEEDED(kSoh, 0));
  ZFRECOVERSET(kSoh, 0, 0);
  ZFRECOVERSET(kSoh, 0, 0);
  ZFRECOVERCLEAR(kSoh, 0, 1);
  EXPECT_EQ(local("Recover", "soh"), "");
  ZFRECOVERSET(kSoh, 0, 0);  // the forced clear reset the count
  ZFRECOVERCLEAR(kSoh, 0, 0);
  EXPECT_EQ(local("Recover", "soh"), "");

  EXPECT_FALSE(ZFRECOVERNEEDED(0, 1));
  ZFRECOVERSET(kMch, 0, 1);
  EXPECT_TRUE(ZFRECOVERNEEDED(0, 1));
  EXPECT_TRUE(ZFRECOVERNEEDED(kMch, 1));
  ZFRECOVERCLEAR(0, 1, 0);
  EXPECT_FALSE(ZFRECOVERNEEDED(0, 1));
  ZFRECOVERCLEAR(kMch, 1, 0);
  EXPECT_FALSE(ZFRECOVERNEEDED(kMch, 1));

  // A mark of 10:00 against a recovery of 10:05.
  const std::string setFile = zfRecoveryContextFile(1);
  const std::string day = formatPicture(today(), "@d5b");
  const auto at = [](int hours, int minutes) { return formatPicture((hours * 3600 + minutes * 60) * 100 + 1, "@t4b"); };
  struct Case {
    std::string_view markStation, recoveredStation;
    int32_t skew;
    bool needed;
  };
  const Case cases[] = {{"A", "A", 30000, false}, {"A", "B", 60000, true}, {"A", "B", 20000, false}};
  for (const Case& c : cases) {
    zx_glob.zxMaxClockSkew = c.skew;
    GXPUTINI("Recover", "soh", "Data," + day + "," + at(10, 0) + "," + std::string(c.markStation), setFile);
    GXPUTINI("Recovered", "soh", day + "," + at(10, 5) + "," + std::string(c.recoveredStation), setFile);
    EXPECT_EQ(ZFRECOVERNEEDED(kSoh, 1), c.needed) << c.recoveredStation << c.skew;
    EXPECT_EQ(GXGETINI("Recover", "soh", "", setFile).empty(), !c.needed);
  }
  zx_glob.zxMaxClockSkew = 30000;

  zfSetRecovering(kSoh, 1);
  EXPECT_TRUE(zfIsRecovering(kSoh, 1));
  zfMarkRecovered(kSoh);
  EXPECT_FALSE(zfIsRecovering(kSoh, 1));
  EXPECT_FALSE(GXGETINI("Recovered", "soh", "", setFile).empty());
}

// Two processes marking files in the data set's list keep each other's keys.
TEST_F(ZfDataSet, StationsMarkingTheGlobalListKeepEachOthersKeys) {
  makeRegistry();
  ASSERT_EQ(ZFSETREGISTRYPATH("data\\corvanezfr"), 1);
  constexpr int16_t kPerProcess = 12;
  pid_t children[2];
  for (int child = 0; child < 2; ++child) {
    children[child] = ::fork();
    ASSERT_GE(children[child], 0);
    if (children[child] == 0) {
      for (int16_t file = 1; file <= kPerProcess; ++file) ZFRECOVERSET(static_cast<int16_t>(child * 20 + file), 0, 1);
      ::_exit(0);
    }
  }
  for (const pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int child = 0; child < 2; ++child)
    for (int16_t file = 1; file <= kPerProcess; ++file)
      EXPECT_TRUE(ZFRECOVERNEEDED(static_cast<int16_t>(child * 20 + file), 1)) << ZFLABEL(child * 20 + file);
  EXPECT_TRUE(ZFRECOVERNEEDED(0, 1));
}

// Pre-initialisation finds the installation above the "sys" folder of the main
// program; post-initialisation notes live or training data.
TEST_F(ZfDataSet, TheModuleStartsFromItsInstallation) {
  const std::string here = ZFPATH();
  struct Case {
    std::string_view program;
    std::optional<std::string_view> installation;
  };
  const Case cases[] = {{"/opt/Corvane/sys/corvane", "\\opt\\Corvane"},
                        {"/opt/x/sys/corvane_go", "\\opt\\x"},
                        {"/opt/x/bin/corvane", std::nullopt},
                        {"/opt/x/sys/corvane/other", std::nullopt},
                        {"/opt/mysys/corvane", std::nullopt}};
  for (const Case& c : cases) {
    testing::ShownDialogs shown;
    setProgramPath(c.program);
    EXPECT_EQ(zfPreInit(), c.installation.has_value()) << c.program;
    if (c.installation) {
      EXPECT_EQ(zf_glob.ZFSYSTEMPATH, *c.installation);
      EXPECT_EQ(zf_glob.zfGlobalMaxFiles, 25);
      EXPECT_EQ(zf_glob.zfGlobalMinFiles, 7);
      EXPECT_EQ(zf_glob.ZFREGISTRYPATH, "NoRegistrySet");
    } else {
      ASSERT_EQ(shown.messages().size(), 1u) << c.program;
      EXPECT_EQ(shown.messages()[0].title, "Improper Corvane installation");
    }
  }
  setProgramPath("sys/corvane");
  // The operation counter and the cache budget start afresh.
  zfCacheReset();
  zfCacheCharge(kRegistryFile, 3);
  ASSERT_GT(zfCacheStatus(0), 0);
  ZFCLOSE(0);  // refused, but counted
  ASSERT_GT(zfUseCounter(), 1);
  EXPECT_TRUE(zfPreInit());
  EXPECT_EQ(zfUseCounter(), 1);
  EXPECT_EQ(zfCacheStatus(0), 0);
  EXPECT_EQ(zf_glob.ZFSYSTEMPATH, ZFPATH());
  setProgramPath("");

  // The registry named in the local context file is taken at start.
  makeRegistry();
  GXPUTINI("Corvane", "Registry", systemPath(folder_) + "\\data\\corvanezfr", zx_glob.ZXINIFILENAME);
  EXPECT_TRUE(zfPreInit());
  EXPECT_EQ(zf_glob.ZFREGISTRYPATH, systemPath(folder_) + "\\data\\corvanezfr");
  zx_glob.ZXSHUTTINGDOWN = 1;
  EXPECT_TRUE(zfPreInit());
  EXPECT_EQ(zf_glob.ZFREGISTRYPATH, "");
  zx_glob.ZXSHUTTINGDOWN = 0;
  zfSetSystemFolder(here);

  for (const uint8_t site : {uint8_t{20}, uint8_t{3}}) {
    trSetSite(site);
    zfPostInit();
    EXPECT_EQ(zf_glob.ZFUSINGTRAININGDATA, site == 20);
    EXPECT_EQ(zf_glob.ZFUSINGLIVEDATA, site != 20);
  }
  // The log-in tables are closed only on the thread that opened them.
  testing::ShownDialogs shown;
  zx_glob.ZXSHUTTINGDOWN = 1;
  const int other = startThread([] { zfPostInit(); });
  ASSERT_NE(other, 0);
  joinThread(other);
  zx_glob.ZXSHUTTINGDOWN = 0;
  ASSERT_EQ(shown.errors().size(), 1u);
  EXPECT_EQ(shown.errors()[0].code, -9);
}

TEST(ZfModuleStop, AFatalErrorStopsTheSystem) {
  EXPECT_EXIT(zfFatalError("corvanemch is damaged"), ::testing::ExitedWithCode(1),
              "Corvane Fatal error!\n\ncorvanemch is damaged");
  zx_glob.ZXFRAMERUNNING = 1;
  zfFatalError(std::string(300, 'x'));
  EXPECT_EQ(zx_glob.ZXSHUTDOWNREASON, "Fatal error!\n\n" + std::string(256 - 14, 'x'));
  zx_glob.ZXFRAMERUNNING = 0;
  zx_glob.ZXSHUTDOWNREASON.clear();
}

}  // namespace
}  // namespace corvane
