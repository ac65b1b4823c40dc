// Two data sets as two sites exchanging change logs: Put Changes at one,
// the merge at the other; the event purge.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "modules/as/glob.h"
#include "modules/common/lifecycle.h"
#include "modules/gx/data/paths.h"
#include "modules/gx/tests/shown_dialogs.h"
#include "modules/ls/ls.h"
#include "modules/tr/glob.h"
#include "modules/tr/tr.h"
#include "modules/zf/glob.h"
#include "modules/zf/zf.h"
#include "runtime/core/calendar.h"
#include "runtime/core/last_error.h"
#include "runtime/core/station_folder.h"
#include "runtime/store/store.h"
#include "runtime/threads/threads.h"
#include "runtime/ui/headless_driver.h"

namespace corvane::testing {
namespace {

using namespace std::chrono_literals;

constexpr int16_t kTables[] = {kTrdFile, kTreFile, kTrlFile, kTroFile, kTrsFile,
                               kTrtFile, kTrwFile, kTrxFile, kRegistryFile};
constexpr int32_t kSpan = 100'000'000;

class Exchange : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string folder = (std::filesystem::temp_directory_path() / "corvane-xchg-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    root_ = folder;
    for (const char* site : {"A", "B"}) {
      std::filesystem::create_directories(root_ + "/" + site);
      std::ofstream(root_ + "/" + site + "/corvane.tcf").put('\0');
    }
    savedStationFolder_ = stationFolder();
    tr_glob = TrGlob{};
    tr_glob.trEnableMultiSite = 1;
    tr_glob.trLogPath = systemPath(root_ + "/log/");
    tr_glob.trRespondTicks = 1;
    as_glob.asRespondTicks = 1;
    for (const uint8_t site : {uint8_t{1}, uint8_t{2}}) {
      use(site);
      onThread([] {
        for (const int16_t file : kTables) {
          zfCreateThis(file);
          ASSERT_EQ(errorCode(), 0) << file;
          ASSERT_EQ(zfCreateSignature(file, 1, ZFGETNAME(file)), 0) << file;
        }
      });
    }
  }
  void TearDown() override {
    onThread([] { ZFCLOSETIGHTALL(1); });
    tr_glob = TrGlob{};
    as_glob = AsGlob{};
    zf_glob.ZFREGISTRYPATH.clear();
    setStationFolder(savedStationFolder_);
    std::filesystem::remove_all(root_);
  }

  // Makes Site (1: folder A, 2: folder B) this station's site and data set.
  void use(uint8_t site) {
    onThread([] { ZFCLOSETIGHTALL(1); });
    const std::string folder = root_ + (site == 1 ? "/A" : "/B");
    setStationFolder(folder);
    zf_glob.ZFREGISTRYPATH = systemPath(folder + "/corvanezfr");
    for (const int16_t file : kTables) ZFPUTNAME(file, systemPath(folder + "/corvane" + ZFLABEL(file)));
    lsForgetRecNos();
    tr_glob.trSite = site;
    tr_glob.trStation = site == 1 ? "StationA" : "StationB";
  }

  static void onThread(const std::function<void()>& body) {
    ASSERT_NE(adoptThread(), 0);
    body();
    ZFCLOSETIGHTALL(0);
    leaveThread();
  }

  // Writes a site record (a business record as far as the exchange goes) in
  // a transaction of its own: insert, change or delete.
  static void writeSite(int32_t recNo, std::string_view name, uint8_t op) {
    std::this_thread::sleep_for(30ms);  // changes are ordered by their clock
    onThread([&] {
      ASSERT_EQ(ZFOPEN(kTrsFile), 0);
      trs::Record& trs = trLayer(kTrsFile).record<trs::Record>();
      if (op == kEventInsert) {
        zfClearRecordThis(kTrsFile, 0);
        trs.Site = static_cast<uint8_t>(recNo / kSpan * 10 + recNo % 10);
        trs.Name = name;
        trLayer(kTrsFile).buffer().at(trLayer(kTrsFile).table().memos()[0])[0] = std::byte{'D'};
        EXPECT_EQ(ZFADD(kTrsFile, recNo), 0);
      } else {
        ASSERT_EQ(ZFLOAD(kTrsFile, recNo, 0, 0), 0);
        if (op == kEventChange) {
          trs.Name = name;
          EXPECT_EQ(ZFPUT(kTrsFile, recNo), 0);
        } else {
          EXPECT_EQ(ZFDELETE(kTrsFile, recNo), 0);
        }
      }
      ZFCLOSE(kTrsFile);
    });
  }
  static std::map<int32_t, std::string> sites() {
    std::map<int32_t, std::string> out;
    onThread([&] {
      ASSERT_EQ(ZFOPEN(kTrsFile), 0);
      const trs::Record& trs = trLayer(kTrsFile).record<trs::Record>();
      zfClearRecordThis(kTrsFile, 0);
      zfSetKeyThis(kTrsFile, trs::RecNoKey);
      for (ZFNEXTTHIS(kTrsFile); errorCode() == 0; ZFNEXTTHIS(kTrsFile))
        out[trs.RecNo] = std::string(clip(trs.Name.view()));
      ZFCLOSE(kTrsFile);
    });
    return out;
  }
  static int32_t records(int16_t file) {
    int32_t count = 0;
    onThread([&] {
      ZFOPEN(file);
      count = ZFRECORDS(file, 0);
      ZFCLOSE(file);
    });
    return count;
  }
  // Put Changes at this site: the log's file name, empty when it failed.
  static std::string putChanges() {
    const std::vector<std::string> before = trLogFiles();
    uint8_t done = 0;
    onThread([&] { done = TRPUTCHANGES(); });
    EXPECT_EQ(done, 1);
    for (const std::string& name : trLogFiles())
      if (std::find(before.begin(), before.end(), name) == before.end()) return name;
    return {};
  }
  // Merges a log as the Get Changes window starts it.
  static uint8_t merge(const std::string& name) {
    TrLogSummary summary;
    EXPECT_EQ(trReadLogSummary(name, summary), 0);
    uint8_t done = 0;
    onThread([&] {
      done = trMergeLog(name, summary.startDate, summary.startTime, summary.endDate, summary.endTime);
    });
    return done;
  }

  std::string root_;
  std::filesystem::path savedStationFolder_;
};

constexpr int32_t kAlpha = kSpan + 1, kBeta = kSpan + 2, kGamma = kSpan + 50;

// Site A's inserts, changes, deletes and a reserve reach site B; a name that
// clashes with one of B's takes A's letter and leaves a duplicate note; a
// change older than B's own later change is skipped, also at the second merge
// after another change at B.
TEST_F(Exchange, ChangesOfOneSiteAreMergedAtAnother) {
  use(2);
  writeSite(2 * kSpan + 1, "Alpha", kEventInsert);
  use(1);
  writeSite(kAlpha, "Alpha", kEventInsert);
  writeSite(kBeta, "Beta", kEventInsert);
  int32_t reserved = 0;
  onThread([&] {
    ASSERT_EQ(ZFOPEN(kTrsFile), 0);
    zfClearRecordThis(kTrsFile, 0);
    EXPECT_EQ(ZFRESERVE(kTrsFile), 0);
    reserved = ZFGETRECNO(kTrsFile);
    ZFCLOSE(kTrsFile);
  });
  // Inserted and deleted between two runs: carried as a delete only.
  writeSite(kGamma, "Gamma", kEventInsert);
  writeSite(kGamma, {}, kEventDelete);
  // A second insert at B, then A's change: A's is the newer.
  writeSite(kBeta, "Beta changed at A", kEventChange);
  const std::string first = putChanges();
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(first.starts_with("T")) << first;
  EXPECT_EQ(first[7], 'B');  // site 1

  use(2);
  {
    const ShownDialogs shown;
    EXPECT_EQ(merge(first), 1);
    bool askedDuplicates = false;
    for (const ShownMessage& message : shown.messages()) askedDuplicates |= message.title == "Receive Log Duplicates";
    EXPECT_TRUE(askedDuplicates);
  }
  std::map<int32_t, std::string> atB = sites();
  EXPECT_EQ(atB[kBeta], "Beta changed at A");
  EXPECT_EQ(atB.count(kGamma), 0u);
  EXPECT_EQ(atB.count(reserved), 1u);
  EXPECT_EQ(atB[2 * kSpan + 1], "Alpha");
  EXPECT_EQ(atB[kAlpha].size(), 32u);
  EXPECT_EQ(atB[kAlpha].back(), 'B');
  EXPECT_EQ(records(kTrdFile), 1);
  EXPECT_EQ(records(kTroFile), 0);  // no residue

  // B changes Beta after A changes it again: A's older change is skipped, at
  // this merge and, after B changes it once more, at the next.
  use(1);
  writeSite(kBeta, "Beta second at A", kEventChange);
  const std::string second = putChanges();
  use(2);
  writeSite(kBeta, "Beta at B", kEventChange);
  EXPECT_EQ(merge(second), 1);
  EXPECT_EQ(sites()[kBeta], "Beta at B");
  use(1);
  writeSite(kBeta, "Beta third at A", kEventChange);
  const std::string third = putChanges();
  EXPECT_NE(third, second);
  use(2);
  writeSite(kBeta, "Beta again at B", kEventChange);
  EXPECT_EQ(merge(third), 1);
  EXPECT_EQ(sites()[kBeta], "Beta again at B");
}

// A delete at A removes the record at B through the file system's delete; the
// event it logs at B names A as the site that made it.
TEST_F(Exchange, AMergedDeleteNamesTheSendingSite) {
  use(1);
  writeSite(kAlpha, "Alpha", kEventInsert);
  writeSite(kBeta, "Beta", kEventInsert);
  const std::string first = putChanges();
  use(2);
  ASSERT_EQ(merge(first), 1);
  ASSERT_EQ(sites().count(kAlpha), 1u);
  use(1);
  writeSite(kAlpha, {}, kEventDelete);
  const std::string second = putChanges();
  use(2);
  EXPECT_EQ(merge(second), 1);
  const std::map<int32_t, std::string> atB = sites();
  EXPECT_EQ(atB.count(kAlpha), 0u);
  EXPECT_EQ(atB.count(kBeta), 1u);
  std::vector<uint8_t> deletedBy;
  onThread([&] {
    ASSERT_EQ(ZFOPEN(kTreFile), 0);
    const tre::Record& event = trLayer(kTreFile).record<tre::Record>();
    zfClearRecordThis(kTreFile, 0);
    zfSetKeyThis(kTreFile, tre::ClockKey);
    for (ZFNEXTTHIS(kTreFile); errorCode() == 0; ZFNEXTTHIS(kTreFile))
      if (event.Op == kEventDelete && event.Rec == kAlpha) deletedBy.push_back(event.Site);
    ZFCLOSE(kTreFile);
  });
  EXPECT_EQ(deletedBy, std::vector<uint8_t>{1});
}

// The menu's Put Changes writes the log and offers it for download; at the
// other site Get Changes lists it marked, merges it (the mark goes) and removes it.
TEST_F(Exchange, PutAndGetChangesWindows) {
  const auto listRows = [](HeadlessDriver& driver, int32_t window) {
    const std::optional<ControlState> list = driver.control(window, "?List");
    return list ? list->rows : std::vector<std::vector<std::string>>{};
  };
  use(1);
  writeSite(kAlpha, "Alpha", kEventInsert);
  std::string name;
  {
    HeadlessDriver driver;
    takeDesktopActions();
    const int thread = driver.open([] {
      std::string procedure = "trSendLog";
      TRRUN(3, procedure);
    });
    const std::optional<WindowState> window = driver.waitWindow("Put Changes");
    ASSERT_TRUE(window.has_value());
    ASSERT_TRUE(driver.press(window->id, "?Start"));
    ASSERT_TRUE(driver.answer("&Yes"));
    EXPECT_TRUE(driver.waitClosed(window->id));
    joinThread(thread);
    ASSERT_EQ(trLogFiles().size(), 1u);
    name = trLogFiles().front();
    const std::vector<DesktopAction> actions = takeDesktopActions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].kind, DesktopAction::Kind::Download);
    EXPECT_EQ(actions[0].subject, name);
    EXPECT_TRUE(std::filesystem::exists(actions[0].target));
  }

  use(2);
  HeadlessDriver driver;
  const int thread = driver.open([] {
    std::string procedure = "trReceiveLog";
    TRRUN(3, procedure);
  });
  const std::optional<WindowState> window = driver.waitWindow("Get Changes");
  ASSERT_TRUE(window.has_value());
  std::vector<std::vector<std::string>> rows = listRows(driver, window->id);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "X");
  EXPECT_EQ(rows[0][1], name);
  EXPECT_TRUE(rows[0][2].starts_with("01")) << rows[0][2];
  EXPECT_TRUE(driver.control(window->id, "?Remove")->disabled);
  EXPECT_FALSE(driver.control(window->id, "?Start")->disabled);

  ASSERT_TRUE(driver.press(window->id, "?Start"));
  ASSERT_TRUE(driver.answer("&Yes"));
  const auto merged = driver.waitWindow([&](const WindowState& w) {
    if (w.id != window->id) return false;
    for (const ControlState& control : w.controls)
      if (control.name == "?List") return control.rows.size() == 1 && control.rows[0][0].empty();
    return false;
  });
  ASSERT_TRUE(merged.has_value());
  EXPECT_EQ(sites().count(kAlpha), 1u);
  ASSERT_TRUE(driver.settled(window->id).has_value());
  EXPECT_FALSE(driver.control(window->id, "?Remove")->disabled);

  ASSERT_TRUE(driver.press(window->id, "?Remove"));
  ASSERT_TRUE(driver.answer("&Yes"));
  ASSERT_TRUE(driver.settled(window->id).has_value());
  EXPECT_TRUE(listRows(driver, window->id).empty());
  EXPECT_TRUE(trLogFiles().empty());
  ASSERT_TRUE(driver.press(window->id, "?Close"));
  EXPECT_TRUE(driver.waitClosed(window->id));
  joinThread(thread);
}

// A log whose header names another release is refused before it is copied in.
TEST_F(Exchange, ALogOfAnotherReleaseIsRefused) {
  use(1);
  writeSite(kAlpha, "Alpha", kEventInsert);
  const std::string name = putChanges();
  {
    std::shared_ptr<DataSet> file;
    std::unique_ptr<Connection> connection;
    ASSERT_EQ(DataSet::openFile(*hostPath(ZFPHYSICALNAME(trLogFolder() + name)), false, file), 0);
    ASSERT_EQ(file->connect(connection), 0);
    const TableInfo& header = zfHeaderTable(kTroFile);
    Table signature(*connection, header);
    ASSERT_EQ(signature.open(OpenMode::Shared), 0);
    zbs::Record set{};
    const RecordRef ref(header, &set);
    for (int32_t recNo : {1, 2}) {
      set.RecNo = recNo;
      ASSERT_EQ(signature.get(zbs::RecNoKey, ref), 0);
      set.VersionMinor = 2;
      ASSERT_EQ(signature.put(ref), 0);
    }
  }
  use(2);
  const ShownDialogs shown;
  EXPECT_EQ(merge(name), 0);
  bool refused = false;
  for (const ShownMessage& message : shown.messages())
    refused |= message.text.find("was written by release 21.2; this data set is release 21.3") != std::string::npos;
  EXPECT_TRUE(refused);
  EXPECT_EQ(sites().count(kAlpha), 0u);
}

// A merge transaction that fails (a station name both sites use) asks whether
// to go on; its records stay in tro and are announced as the residue.
TEST_F(Exchange, AFailedMergeTransactionAsksAndLeavesResidue) {
  const auto addStation = [](int32_t recNo) {
    onThread([&] {
      ASSERT_EQ(ZFOPEN(kTrwFile), 0);
      zfClearRecordThis(kTrwFile, 0);
      trw::Record& trw = trLayer(kTrwFile).record<trw::Record>();
      trw.Site = 1;
      trw.Station = "Shared";
      EXPECT_EQ(ZFADD(kTrwFile, recNo), 0);
      ZFCLOSE(kTrwFile);
    });
  };
  use(2);
  addStation(2 * kSpan + 7);
  use(1);
  addStation(kSpan + 7);
  writeSite(kAlpha, "Alpha", kEventInsert);
  const std::string name = putChanges();
  use(2);
  for (const std::string answer : {"&Yes", "&No"}) {
    HeadlessDriver driver;
    const ShownDialogs shown;
    std::atomic<int> done{-1};
    TrLogSummary summary;
    ASSERT_EQ(trReadLogSummary(name, summary), 0);
    const int thread = driver.open([&] {
      done = trMergeLog(name, summary.startDate, summary.startTime, summary.endDate, summary.endTime);
    });
    // The failed transaction's report closes by itself; then the question and the residue.
    std::optional<WindowState> question = driver.waitWindow([](const WindowState& w) {
      return w.title.find("Confirm") != std::string::npos;
    });
    ASSERT_TRUE(question.has_value());
    EXPECT_EQ(dialogText(*question), "Do you want to continue the merge?");
    ASSERT_TRUE(driver.answer(answer));
    std::optional<WindowState> residue = driver.waitWindow([](const WindowState& w) {
      return w.title.find("Receive Log Residue") != std::string::npos;
    });
    ASSERT_TRUE(residue.has_value());
    ASSERT_TRUE(driver.answer("&No"));
    joinThread(thread);
    // Yes skips the failed transaction and completes with the next one.
    EXPECT_EQ(done, answer == "&Yes" ? 1 : 0);
    EXPECT_GT(records(kTroFile), 0);
  }
  EXPECT_EQ(sites().count(kAlpha), 1u);
}

// Purging: with save first a change log is put when the last one is older; a
// cut-off older than every event deletes nothing but writes the purge's own
// events; emptying fails while another thread holds the event log.
TEST_F(Exchange, PurgingEvents) {
  use(1);
  writeSite(kAlpha, "Alpha", kEventInsert);
  const int32_t events = records(kTreFile);
  ASSERT_GT(events, 0);
  int32_t result = -1;
  onThread([&] { result = trPurgeEvents(today() - 1, 1, 0); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(records(kTreFile), events + 2);  // its begin and commit
  EXPECT_TRUE(trLogFiles().empty());
  // Every event so far lies a tick or more before the cut-off; those the purge
  // writes come at or after it, however fast the machine.
  std::this_thread::sleep_for(30ms);
  const int32_t cutOff = clockNow();
  onThread([&] { result = trPurgeEvents(today(), cutOff, 1); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(trLogFiles().size(), 1u);
  // Left: the home transfer record's add and put (three events each), newer
  // than the cut-off, and the purge's own two.
  EXPECT_EQ(records(kTreFile), 3 + 3 + 2);

  // Another thread holds tre open.
  std::atomic<bool> opened{false}, release{false};
  std::thread holder([&] {
    onThread([&] {
      ZFOPEN(kTreFile);
      opened = true;
      runBlocking([&] {
        while (!release) std::this_thread::sleep_for(5ms);
      });
      ZFCLOSE(kTreFile);
    });
  });
  while (!opened) std::this_thread::sleep_for(5ms);
  const ShownDialogs shown;
  onThread([&] { result = TREMPTYEVENTS(); });
  EXPECT_EQ(result, kFileAlreadyOpen);
  ASSERT_FALSE(shown.errors().empty());
  EXPECT_EQ(shown.errors().back().cause, "trEmptyEvents: Cannot close file");
  release = true;
  holder.join();
  onThread([&] { result = TREMPTYEVENTS(); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(records(kTreFile), 0);
}

// Log names: date, hour, sequence and site as letters and digits.
TEST(ChangeLogNames, NameTheDateHourSequenceAndSite) {
  tr_glob.trLogPath = "";
  EXPECT_EQ(trLogFileName(dateFromParts(2026, 12, 16), clockFromParts(11, 20), 0, 1).substr(ZFMAKEPATH("").size()),
            "T6L16L0B");
  EXPECT_TRUE(trIsLogFileName("T6L16L0B.tps"));
  for (const char* bad : {"../T6L16L0", "T6L16L0B/x", "X6L16L0B", "T6L1"}) EXPECT_FALSE(trIsLogFileName(bad)) << bad;
  EXPECT_EQ(TRNEEDSRI(109), 0);
  EXPECT_EQ(TRNEEDSRI(110), 1);
  EXPECT_EQ(TRNEEDSRI(135), 0);
  EXPECT_EQ(TRNEEDSRI(139), 0);
  tr_glob = TrGlob{};
}

}  // namespace
}  // namespace corvane::testing
