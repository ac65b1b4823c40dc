// Destructive work on a table's file: the save area and its undo, removal,
// backup generations with their bookkeeping in the registry, the restore from
// a backup, the re-create from a saved copy and the repair of damaged pages.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include "modules/gx/data/paths.h"
#include "modules/tr/glob.h"
#include "modules/tr/tables.h"
#include "modules/tr/transactions.h"
#include "modules/zf/glob.h"
#include "modules/zf/table_layer.h"
#include "modules/zf/zf.h"
#include "modules/zx/glob.h"
#include "runtime/core/calendar.h"
#include "runtime/core/command_line.h"
#include "runtime/core/last_error.h"
#include "runtime/store/store.h"
#include "runtime/threads/threads.h"

namespace corvane {
namespace {

class SaveBackup : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string folder = (std::filesystem::temp_directory_path() / "corvane-save-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    folder_ = folder;
    zx_glob.ZXINIFILENAME = systemPath(folder_ + "/local.set");
    ASSERT_NE(adoptThread(), 0);
    tr_glob = TrGlob{};
    tr_glob.trSite = 1;
    tr_glob.trStation = "PC1";
    std::filesystem::create_directories(data());
    std::ofstream(data() + "/corvane.tcf").put('\0');
    ZFPUTNAME(kRegistryFile, systemPath(data() + "/corvanezfr\\!zfr"));
    zfCreateThis(kRegistryFile);
    ASSERT_EQ(errorCode(), 0);
    ZFFORGETPATH(kRegistryFile, 1);
    ASSERT_EQ(ZFSETREGISTRYPATH(systemPath(data() + "/corvanezfr")), 1);
    for (const int16_t file : {kTreFile, kTrsFile}) ASSERT_EQ(zfNewDataFile(file, ZFGETPATH(file)), 0) << file;
  }
  void TearDown() override {
    ZFCLOSETIGHTALL(1);
    leaveThread();
    tr_glob = TrGlob{};
    zx_glob.ZXINIFILENAME.clear();
    zfResetRegistryFound();
    zf_glob = ZfGlob{};
    setCommandLine({});
    std::filesystem::remove_all(folder_);
  }

  std::string data() const { return folder_ + "/data"; }
  std::string recover() const { return data() + "/recover"; }
  std::string backup() const { return data() + "/backup"; }

  // Adds trs records (site, record number, name) in one transaction.
  static void addSites(int first, int count, std::string_view name = "site", int32_t recNo = -1) {
    TRPREPARE("addSites");
    TRINCLUDE(kTrsFile);
    TRBEGIN(1);
    for (int site = first; site < first + count; ++site) {
      zfClearRecordThis(kTrsFile, 0);
      trs::Record& record = trLayer(kTrsFile).record<trs::Record>();
      record.RecNo = recNo >= 0 ? recNo : site;
      record.Site = static_cast<uint8_t>(site % 250);
      record.Name = std::string(name) + std::to_string(site);
      ZFADDTHIS(kTrsFile);
      TRCHECK(kTrsFile);
    }
    ASSERT_EQ(TREND(1), 0);
  }
  // The record numbers of trs in file order.
  static std::vector<int32_t> recNos() {
    std::vector<int32_t> seen;
    if (ZFOPEN(kTrsFile, 0, 0, 1) != 0) return seen;
    ZFSETPHYSICAL(kTrsFile);
    for (ZFNEXTTHIS(kTrsFile); errorCode() == 0; ZFNEXTTHIS(kTrsFile))
      seen.push_back(trLayer(kTrsFile).record<trs::Record>().RecNo);
    ZFCLOSE(kTrsFile);
    return seen;
  }
  // Adds event-log records (clock, name) in one transaction.
  static void addEvents(int first, int count, std::string_view name) {
    TRPREPARE("addEvents");
    TRINCLUDE(kTreFile);
    TRBEGIN(1);
    for (int clock = first; clock < first + count; ++clock) {
      zfClearRecordThis(kTreFile, 0);
      tre::Record& record = trLayer(kTreFile).record<tre::Record>();
      record.Clock = clock;
      record.TransactionName = std::string(name) + std::to_string(clock);
      ZFADDTHIS(kTreFile);
      TRCHECK(kTreFile);
    }
    ASSERT_EQ(TREND(1), 0);
  }
  static std::vector<int32_t> clocks() {
    std::vector<int32_t> seen;
    if (ZFOPEN(kTreFile, 0, 0, 1) != 0) return seen;
    ZFSETPHYSICAL(kTreFile);
    for (ZFNEXTTHIS(kTreFile); errorCode() == 0; ZFNEXTTHIS(kTreFile))
      seen.push_back(trLayer(kTreFile).record<tre::Record>().Clock);
    ZFCLOSE(kTreFile);
    return seen;
  }
  // The records of a table in a single-table or data-set file.
  static int64_t recordsIn(const std::string& path, int16_t file = kTrsFile) {
    std::shared_ptr<DataSet> dataSet;
    std::unique_ptr<Connection> connection;
    int64_t records = -1;
    if (DataSet::openFile(path, false, dataSet) != kStoreOk || dataSet->connect(connection) != kStoreOk) return records;
    Table handle(*connection, *zfTableInfo(file));
    if (handle.open(OpenMode::ReadOnly) == kStoreOk) handle.count(0, records);
    return records;
  }
  std::set<std::string> backups() const {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(backup(), error))
      names.insert(entry.path().filename().string());
    return names;
  }
  static std::vector<int32_t> numbers(int first, int count) {
    std::vector<int32_t> values;
    for (int i = first; i < first + count; ++i) values.push_back(i);
    return values;
  }

  std::string folder_;
};

TEST_F(SaveBackup, ASavedTableIsPutBackAndAFailedSaveKeepsTheLastCopy) {
  addSites(1, 2);
  std::string internal, physical, saved;
  for (const int16_t file : {int16_t{0}, kHeaderFile, kAnonymousFile})
    EXPECT_EQ(zfSaveFile(file, 0, internal), -13) << file;

  ASSERT_EQ(zfSaveFile(kTrsFile, 1, internal, &physical, &saved), 0);
  EXPECT_EQ(internal, ZFGETPATH(kTrsFile));
  EXPECT_EQ(saved, std::string(zf_glob.ZFRECOVERPATH) + "corvanetrs.tps");
  const std::string copy = recover() + "/corvanetrs.tps";
  EXPECT_EQ(recordsIn(copy), 2);
  EXPECT_EQ(ZFEXISTS(kTrsFile, std::nullopt, 1), 2);  // the original is gone
  EXPECT_TRUE(zfIsRecovering(kTrsFile, 1));

  ASSERT_EQ(zfRestoreFile(kTrsFile), 0);
  EXPECT_EQ(recNos(), numbers(1, 2));
  EXPECT_FALSE(zfIsRecovering(kTrsFile, 1));
  // Nothing to put back without a recovering entry, though the copy is still there.
  addSites(3, 1);
  ASSERT_EQ(zfRestoreFile(kTrsFile), 0);
  EXPECT_EQ(recNos(), numbers(1, 3));

  // A save that cannot be completed leaves the last copy and the table as they were.
  std::filesystem::create_directories(copy + ".part/blocked");
  EXPECT_NE(zfSaveFile(kTrsFile, 1, internal), 0);
  EXPECT_EQ(recordsIn(copy), 2);
  EXPECT_EQ(recNos(), numbers(1, 3));
  EXPECT_FALSE(zfIsRecovering(kTrsFile, 1));
  std::filesystem::remove_all(copy + ".part");

  // A removal saves the table first and leaves it marked recovered.
  ASSERT_EQ(zfRemoveFile(kTrsFile), 0);
  EXPECT_EQ(recordsIn(copy), 3);
  EXPECT_EQ(ZFEXISTS(kTrsFile, std::nullopt, 1), 2);
  EXPECT_FALSE(zfIsRecovering(kTrsFile, 1));
}

TEST_F(SaveBackup, BackupGenerationsAndTheirBookkeeping) {
  zf_glob.zfBackupGenerations = 2;
  const std::string folder = zfBackupFolder();
  EXPECT_EQ(folder, "%registry%\\backup\\");
  addSites(1, 2);
  ASSERT_EQ(zfBackupFile(kTrsFile, folder), 0);
  ASSERT_EQ(zfBackupFile(kTrsFile, folder), 0);
  EXPECT_EQ(backups(), (std::set<std::string>{"corvanetrs.000", "corvanetrs.001"}));
  // The third of two generations overwrites the older one.
  const auto now = std::filesystem::file_time_type::clock::now();
  std::filesystem::last_write_time(backup() + "/corvanetrs.000", now - std::chrono::hours(2));
  std::filesystem::last_write_time(backup() + "/corvanetrs.001", now - std::chrono::hours(1));
  addSites(3, 1);
  ASSERT_EQ(zfBackupFile(kTrsFile, folder), 0);
  EXPECT_EQ(backups(), (std::set<std::string>{"corvanetrs.000", "corvanetrs.001"}));
  EXPECT_EQ(recordsIn(backup() + "/corvanetrs.000"), 3);
  EXPECT_EQ(recordsIn(backup() + "/corvanetrs.001"), 2);

  std::string path, failure;
  int32_t date = 0, clock = 0, failureDate = 0, failureClock = 0;
  ASSERT_EQ(zfBackupDate(kTrsFile, path, date, clock, failure, failureDate, failureClock), 0);
  EXPECT_EQ(path, "%registry%\\backup\\corvanetrs.000");
  EXPECT_EQ(date, today());
  EXPECT_GT(clock, 0);
  EXPECT_EQ(failureDate, 0);
  EXPECT_EQ(zfBackupDate(kTrsFile), today());
  EXPECT_EQ(zfBackupDate(kTreFile), 0);  // never backed up
  ASSERT_EQ(zfBackupFile(kTreFile, folder), 0);  // a second table's record
  EXPECT_EQ(zfBackupDate(kTreFile), today());
  EXPECT_EQ(zfBackupFile(kHeaderFile, folder), 0);

  // A failing verify copies nothing, lists the table for recovery and records why.
  addSites(4, 1, "unnumbered", 0);
  const auto before = std::filesystem::last_write_time(backup() + "/corvanetrs.000");
  EXPECT_NE(zfBackupFile(kTrsFile, folder), 0);
  EXPECT_EQ(std::filesystem::last_write_time(backup() + "/corvanetrs.000"), before);
  EXPECT_EQ(backups().size(), 3U);  // trs .000 and .001, tre .000
  EXPECT_TRUE(ZFRECOVERNEEDED(kTrsFile, 1));
  ASSERT_EQ(zfBackupDate(kTrsFile, path, date, clock, failure, failureDate, failureClock), 0);
  EXPECT_TRUE(failure.starts_with("Pre-copy verify failed [")) << failure;
  EXPECT_TRUE(failure.ends_with("]")) << failure;
  EXPECT_EQ(failureDate, today());
  EXPECT_EQ(path, "%registry%\\backup\\corvanetrs.000");  // the last good backup stays

  // A good backup clears the failure.
  ASSERT_EQ(ZFREBUILDFILE(kTrsFile), 0);
  ASSERT_EQ(zfBackupFile(kTrsFile, folder), 0);
  ASSERT_EQ(zfBackupDate(kTrsFile, path, date, clock, failure, failureDate, failureClock), 0);
  EXPECT_EQ(failure, "");
  EXPECT_EQ(failureDate, 0);
  EXPECT_EQ(failureClock, 0);
  EXPECT_EQ(path, "%registry%\\backup\\corvanetrs.001");
}

TEST_F(SaveBackup, TheRegistrysBackupIsOneConsistentDataSetWhileAnotherProcessWrites) {
  addSites(1, 2);
  const pid_t child = fork();
  if (child == 0) {
    // Writes records in pairs, one transaction each, until it is stopped.
    std::shared_ptr<DataSet> dataSet;
    std::unique_ptr<Connection> connection;
    if (DataSet::open(data() + "/corvanezfr", false, dataSet) != kStoreOk || dataSet->connect(connection) != kStoreOk)
      _exit(1);
    const TableInfo& table = *zfTableInfo(kTreFile);
    Table handle(*connection, table);
    if (handle.open(OpenMode::Shared) != kStoreOk) _exit(1);
    tre::Record record{};
    for (int32_t n = 1000;; n += 2) {
      if (connection->begin(5000) != kStoreOk) continue;
      for (int32_t i = 0; i < 2; ++i) {
        record.Clock = n + i;
        handle.add(RecordRef(table, &record));
      }
      connection->commit();
    }
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const int32_t result = zfBackupFile(kRegistryFile, zfBackupFolder());
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  ASSERT_EQ(result, 0);
  const std::string copy = backup() + "/corvanezfr.000";
  EXPECT_EQ(checkDatabase(copy), kStoreOk);
  EXPECT_EQ(recordsIn(copy), 2);
  const int64_t events = recordsIn(copy, kTreFile);
  EXPECT_GT(events, 0);
  EXPECT_EQ(events % 2, 0) << events;  // never half a transaction
  std::string path, failure;
  int32_t date = 0, clock = 0, failureDate = 0, failureClock = 0;
  ASSERT_EQ(zfBackupDate(kRegistryFile, path, date, clock, failure, failureDate, failureClock), 0);
  EXPECT_EQ(path, "%registry%\\backup\\corvanezfr.000");
}

TEST_F(SaveBackup, ARestoreChecksTheSizeAndAFailedStepPutsTheSavedCopyBack) {
  addSites(1, 3);
  ASSERT_EQ(zfBackupFile(kTrsFile, zfBackupFolder()), 0);
  const std::string small = "%registry%\\backup\\corvanetrs.000";
  addSites(10, 200, std::string(20, 'x'));

  EXPECT_EQ(zfRestoreFromBackup(kTrsFile, 0, 0, 0, small, 0), -1);
  EXPECT_EQ(recNos(), numbers(1, 3));  // restored all the same: only the answer tells
  EXPECT_FALSE(zfIsRecovering(kTrsFile, 1));
  addSites(10, 200, std::string(20, 'x'));
  EXPECT_EQ(zfRestoreFromBackup(kTrsFile, 0, 0, 0, small, 1), 0);
  EXPECT_EQ(recNos(), numbers(1, 3));

  // A backup that cannot be read: the saved table comes back.
  addSites(10, 2);
  EXPECT_NE(zfRestoreFromBackup(kTrsFile, 0, 0, 0, "%registry%\\backup\\missing.000", 0), 0);
  EXPECT_EQ(recNos(), (std::vector<int32_t>{1, 2, 3, 10, 11}));
  EXPECT_FALSE(zfIsRecovering(kTrsFile, 1));

  // Into a missing table: nothing is saved or compared, the registered name is used.
  std::string internal;
  ASSERT_EQ(zfRemoveFile(kTrsFile), 0);
  EXPECT_EQ(zfRestoreFromBackup(kTrsFile, 0, 0, 0, small, 0), 0);
  EXPECT_EQ(recNos(), numbers(1, 3));
}

TEST_F(SaveBackup, ARecreateKeepsEveryRowInFileOrder) {
  for (const int16_t file : {int16_t{0}, kHeaderFile, kRegistryFile, kAnonymousFile})
    EXPECT_EQ(ZFRECREATEFILE(file), -13) << file;
  addSites(10, 6);
  // A gap in file order, and a row whose number sorts before the others'.
  ASSERT_EQ(ZFOPEN(kTrsFile), 0);
  ZFSETPHYSICAL(kTrsFile);
  ZFNEXTTHIS(kTrsFile);
  ZFNEXTTHIS(kTrsFile);
  zfDeleteThis(kTrsFile);
  ASSERT_EQ(errorCode(), 0);
  ZFCLOSE(kTrsFile);
  addSites(2, 1);
  const std::vector<int32_t> before = recNos();
  ASSERT_EQ(before, (std::vector<int32_t>{10, 12, 13, 14, 15, 2}));

  ASSERT_EQ(ZFRECREATEFILE(kTrsFile), 0);
  EXPECT_EQ(recNos(), before);
  EXPECT_EQ(ZFVERIFYFILE(kTrsFile, std::nullopt, 1, 1, 1, 0), 0);
  EXPECT_FALSE(zfIsRecovering(kTrsFile, 1));
}

#ifdef CORVANE_REPAIR_FOLDER
// Spoils the table's data pages (and none of its indexes') in the database
// file, by the page kind of a table's leaf and the names its rows hold.
int spoilTablePages(const std::string& database, std::string_view marker, int every) {
  constexpr std::size_t kPage = 4096;
  constexpr unsigned char kTableLeaf = 0x0D;
  std::fstream file(database, std::ios::in | std::ios::out | std::ios::binary);
  std::vector<char> page(kPage);
  int seen = 0, spoiled = 0;
  for (std::size_t at = kPage; file.seekg(static_cast<std::streamoff>(at)).read(page.data(), kPage); at += kPage) {
    if (static_cast<unsigned char>(page[0]) != kTableLeaf) continue;
    if (std::string_view(page.data(), kPage).find(marker) == std::string_view::npos) continue;
    if (seen++ % every != 0) continue;
    std::memset(page.data(), 0xA5, 64);
    file.seekp(static_cast<std::streamoff>(at)).write(page.data(), 64);
    ++spoiled;
  }
  return spoiled;
}

TEST_F(SaveBackup, DamagedPagesAreRepairedByTheRepairCommand) {
  setCommandLine(std::vector<std::string>{"tpsfix=" + systemPath(CORVANE_REPAIR_FOLDER)});
  const std::string marker = "MARKMARKMARK";
  addEvents(1, 3000, marker);
  const std::vector<int32_t> before = clocks();
  // Damage only in keys: rebuilt, nothing lost.
  ASSERT_EQ(ZFREPAIRFILE(kTreFile, 0, 0, 1), 0);
  EXPECT_EQ(clocks(), before);

  ZFCLOSETIGHTALL(1);
  zfLeaveDataSet(data() + "/corvanezfr");
  ASSERT_GT(spoilTablePages(data() + "/corvanezfr.sqlite", marker, 4), 1);
  EXPECT_EQ(checkDatabase(data() + "/corvanezfr.sqlite"), kDriverError);

  // The readable rows survive; the loss shows in the shrink warning's answer.
  EXPECT_EQ(ZFREPAIRFILE(kTreFile, 0, 0, 1), -1);
  const std::vector<int32_t> after = clocks();
  EXPECT_GT(after.size(), before.size() / 2);
  EXPECT_LT(after.size(), before.size());
  EXPECT_TRUE(std::is_sorted(after.begin(), after.end()));
  EXPECT_EQ(checkDatabase(data() + "/corvanezfr.sqlite"), kStoreOk);
  EXPECT_EQ(recNos(), std::vector<int32_t>{});  // the other tables are untouched
  EXPECT_FALSE(zfIsRecovering(kTreFile, 1));
  // The damaged state stays in the save area.
  EXPECT_TRUE(std::filesystem::exists(recover() + "/corvanetre.tps"));
}
#endif

}  // namespace
}  // namespace corvane
