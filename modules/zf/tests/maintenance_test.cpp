// A table's file kept in a data set: header records beside each table,
// verifying and rebuilding, existence, file information, copies of one table
// out and in, a whole data set copied over another, and clearing the registry.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "modules/as/tables.h"
#include "modules/gx/data/paths.h"
#include "modules/gx/gx.h"
#include "modules/tr/glob.h"
#include "modules/tr/tables.h"
#include "modules/tr/transactions.h"
#include "modules/zb/zb.h"
#include "modules/zf/glob.h"
#include "modules/zf/table_layer.h"
#include "modules/zf/zf.h"
#include "modules/zx/glob.h"
#include "runtime/core/calendar.h"
#include "runtime/core/last_error.h"
#include "runtime/store/store.h"
#include "runtime/threads/threads.h"

namespace corvane {
namespace {

// trw under another layout.
constexpr TableInfo kOldTrw{"trw", kTrwFile, "tr", "Stations", zbs::layout, {}};

class Maintenance : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string folder = (std::filesystem::temp_directory_path() / "corvane-maint-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    folder_ = folder;
    zx_glob.ZXINIFILENAME = systemPath(folder_ + "/local.set");
    ASSERT_NE(adoptThread(), 0);
    tr_glob = TrGlob{};
    tr_glob.trSite = 1;
    tr_glob.trStation = "PC1";
    makeDataSet("data");
    ASSERT_EQ(ZFSETREGISTRYPATH(registry("data")), 1);
    for (const int16_t file : {kTreFile, kTrsFile, kTrdFile}) ASSERT_EQ(zfNewDataFile(file, ZFGETPATH(file)), 0) << file;
  }
  void TearDown() override {
    ZFCLOSETIGHTALL(1);
    ZBACTIVESET = 1;
    leaveThread();
    tr_glob = TrGlob{};
    zx_glob.ZXINIFILENAME.clear();
    zfResetRegistryFound();
    zf_glob = ZfGlob{};
    std::filesystem::remove_all(folder_);
  }

  void makeDataSet(const std::string& sub) {
    std::filesystem::create_directories(folder_ + "/" + sub);
    std::ofstream(folder_ + "/" + sub + "/corvane.tcf").put('\0');
    ZFFORGETPATH(kRegistryFile, 1);
    ZFPUTNAME(kRegistryFile, systemPath(folder_ + "/" + sub + "/corvanezfr\\!zfr"));
    zfCreateThis(kRegistryFile);
    ASSERT_EQ(errorCode(), 0);
    ZFFORGETPATH(kRegistryFile, 1);
  }
  // Adds trs records, one per site, numbered as given (0: none).
  static void addSites(std::initializer_list<std::pair<uint8_t, int32_t>> sites) {
    ASSERT_EQ(ZFOPEN(kTrsFile), 0);
    for (const auto& [site, recNo] : sites) {
      zfClearRecordThis(kTrsFile, 0);
      trs::Record& record = trLayer(kTrsFile).record<trs::Record>();
      record.RecNo = recNo;
      record.Site = site;
      ZFADDTHIS(kTrsFile);
      EXPECT_EQ(errorCode(), 0) << int(site);
    }
    ZFCLOSE(kTrsFile);
  }
  // The record numbers of trs in file order.
  static std::string recNos() {
    std::string seen;
    EXPECT_EQ(ZFOPEN(kTrsFile), 0);
    ZFSETPHYSICAL(kTrsFile);
    for (ZFNEXTTHIS(kTrsFile); errorCode() == 0; ZFNEXTTHIS(kTrsFile))
      seen += std::to_string(trLayer(kTrsFile).record<trs::Record>().RecNo) + " ";
    ZFCLOSE(kTrsFile);
    return seen;
  }
  std::string host(const std::string& sub) const { return folder_ + "/" + sub + "/corvanezfr"; }
  std::string registry(const std::string& sub) const { return systemPath(host(sub)); }

  std::string folder_;
};

TEST_F(Maintenance, HeadersAreCreatedLoadedWrittenAndChecked) {
  zbs::Record header{};
  ASSERT_EQ(ZFLOADSIGNATURE(kTrsFile, header), 0);
  EXPECT_EQ(header.RecNo, 1);
  EXPECT_EQ(header.FileName, "trs");
  EXPECT_EQ(header.VersionMajor, 21);
  EXPECT_EQ(header.VersionDate, dateFromParts(2007, 4, 2));
  EXPECT_EQ(header.BuildDate, today());
  ZBACTIVESET = 2;
  ASSERT_EQ(ZFLOADSIGNATURE(kTrsFile, header), 0);
  EXPECT_EQ(header.RecNo, 2);

  // Written whole; a rewrite of the defaults keeps the move data, a create without rewrite keeps all.
  header.MoveUser = "anna";
  header.BuildSite = "elsewhere";
  ASSERT_EQ(ZFWRITESIGNATURE(kTrsFile, header), 0);
  ASSERT_EQ(zfCreateSignature(kTrsFile, 0, ZFGETPATH(kTrsFile)), 0);
  ASSERT_EQ(ZFLOADSIGNATURE(kTrsFile, header), 0);
  EXPECT_EQ(header.BuildSite, "elsewhere");
  ASSERT_EQ(zfCreateSignature(kTrsFile, 1, ZFGETPATH(kTrsFile)), 0);
  ASSERT_EQ(ZFLOADSIGNATURE(kTrsFile, header), 0);
  EXPECT_EQ(header.MoveUser, "anna");
  EXPECT_EQ(header.BuildSite, "Corvane development");

  // A header that names another table.
  header.FileName = "soh";
  ASSERT_EQ(ZFWRITESIGNATURE(kTrsFile, header), 0);
  EXPECT_EQ(ZFLOADSIGNATURE(kTrsFile, header), -15);
  EXPECT_EQ(ZFLOADSIGNATURE(kTrsFile, header, 1), 0);
  EXPECT_EQ(ZFLOADSIGNATURE(kTrsFile, header, 3), 90);

  // Nested opens count; another file on this thread, or any on another thread, is refused.
  ASSERT_EQ(ZFOPENSIGNATURE(kTrsFile), 0);
  ASSERT_EQ(ZFOPENSIGNATURE(kTrsFile), 0);
  EXPECT_EQ(ZFLOADSIGNATURE(kTrsFile, header, 1), 0);
  EXPECT_EQ(ZFOPENSIGNATURE(kTreFile), -15);
  int32_t other = 0;
  const int thread = startThread([&] { other = ZFOPENSIGNATURE(kTrsFile); });
  {
    RunLockGap gap;
    joinThread(thread);
  }
  EXPECT_EQ(other, -3);
  EXPECT_EQ(zfHeaderName(), zfSignatureName(ZFGETPATH(kTrsFile)));
  ZFCLOSESIGNATURE(kTrsFile);
  EXPECT_FALSE(zfHeaderName().empty());
  ZFCLOSESIGNATURE(kTrsFile);
  EXPECT_TRUE(zfHeaderName().empty());
  ZFCLOSESIGNATURE(kTrsFile);  // out of turn: reported, nothing changes
  EXPECT_EQ(ZFOPENSIGNATURE(kTreFile), 0);
  ZFCLOSESIGNATURE(kTreFile);

  // A table without header table: its open fails and no window is offered.
  EXPECT_EQ(ZFLOADSIGNATURE(kTrxFile, header), 2);
  for (const int16_t refused : {int16_t{0}, kHeaderFile, kAnonymousFile})
    EXPECT_EQ(zfCreateDataFile(refused, ZFGETPATH(kTrsFile)), -9) << refused;
}

TEST_F(Maintenance, CreatingADataFileEmptiesAnExistingTable) {
  addSites({{1, 1}, {2, 2}});
  EXPECT_EQ(recNos(), "1 2 ");
  ASSERT_EQ(zfCreateDataFile(kTrsFile, ZFGETPATH(kTrsFile)), 0);
  EXPECT_EQ(recNos(), "");
}

TEST_F(Maintenance, VerifyFindsMissingRecordNumbersAndTheRebuildGivesThem) {
  EXPECT_EQ(ZFVERIFYFILE(kTrsFile, std::nullopt, 1, 1, 1, 0), 0);  // empty
  // Three records without a number, one with a number of its own; the rebuild
  // draws the site's next numbers for the three.
  addSites({{1, 0}, {2, 0}, {3, 4 + 1}, {4, 0}});
  for (const uint8_t fullRead : {0, 1}) EXPECT_EQ(ZFVERIFYFILE(kTrsFile, std::nullopt, 1, fullRead, 1, 0), 33);
  EXPECT_EQ(ZFVERIFYFILE(kTrsFile, std::nullopt, 1, 0, 1, 1), 33);
  EXPECT_TRUE(ZFRECOVERNEEDED(kTrsFile, 1));
  ZFRECOVERCLEAR(kTrsFile, 1, 1);
  EXPECT_EQ(ZFREBUILDFILE(kTrsFile), 0);
  EXPECT_EQ(recNos(), "100000001 100000002 5 100000003 ");
  EXPECT_EQ(ZFVERIFYFILE(kTrsFile, std::nullopt, 1, 1, 1, 0), 0);
  // The write check adds and deletes in transactions of its own and leaves nothing.
  EXPECT_EQ(ZFVERIFYFILE(kTrsFile, std::nullopt, 0, 0, 1, 0), 0);
  EXPECT_EQ(recNos(), "100000001 100000002 5 100000003 ");
  EXPECT_FALSE(ZFRECOVERNEEDED(kTrsFile, 1));
}

TEST_F(Maintenance, RecordsInNoKeyFailTheVerify) {
  ASSERT_EQ(ZFOPEN(kTrdFile), 0);
  for (int i = 0; i < 3; ++i) {
    zfClearRecordThis(kTrdFile, 0);
    ZFADDTHIS(kTrdFile);
    ASSERT_EQ(errorCode(), 0);
  }
  ZFCLOSE(kTrdFile);
  EXPECT_EQ(ZFVERIFYFILE(kTrdFile, std::nullopt, 1, 0, 1, 0), 46);
}

TEST_F(Maintenance, ExistenceAndFileInformation) {
  EXPECT_EQ(ZFEXISTS(0), 2);
  EXPECT_EQ(ZFEXISTS(kAnonymousFile), 2);
  EXPECT_EQ(ZFEXISTS(kTrsFile), 1);
  EXPECT_EQ(ZFEXISTS(kTrsFile, std::nullopt, 1), 1);
  EXPECT_EQ(ZFEXISTS(kTrxFile), 2);
  EXPECT_EQ(ZFEXISTS(kTrxFile, std::nullopt, 1), 2);
  EXPECT_EQ(ZFEXISTS(kTrsFile, systemPath(folder_ + "/nowhere/corvanetrs"), 1), 2);
  {
    std::shared_ptr<DataSet> dataSet;
    std::unique_ptr<Connection> connection;
    ASSERT_EQ(DataSet::open(host("data"), false, dataSet), kStoreOk);
    ASSERT_EQ(dataSet->connect(connection), kStoreOk);
    ASSERT_EQ(connection->createTable(kOldTrw), kStoreOk);
  }
  EXPECT_EQ(ZFEXISTS(kTrwFile), 3);
  EXPECT_EQ(ZFEXISTS(kTrwFile, std::nullopt, 1), 1);

  // Each table's size is its own, not the shared database's.
  DIRQ entry, other;
  ASSERT_EQ(zfGetFileInfo(kTrdFile, 0, other), 0);
  ASSERT_EQ(ZFOPEN(kTrsFile), 0);
  for (uint8_t site = 1; site < 250; ++site) {
    zfClearRecordThis(kTrsFile, 0);
    trLayer(kTrsFile).record<trs::Record>().Site = site;
    trLayer(kTrsFile).record<trs::Record>().Name = "A station's site with a long name";
    ZFADDTHIS(kTrsFile);
  }
  ZFCLOSE(kTrsFile);
  ASSERT_EQ(zfGetFileInfo(kTrsFile, 0, entry), 0);
  EXPECT_EQ(entry.NAME, "corvanezfr.sqlite");
  EXPECT_EQ(entry.DATE, today());
  EXPECT_GT(other.SIZE, 0);
  EXPECT_GT(entry.SIZE, other.SIZE);
  ASSERT_EQ(zfGetFileInfo(kTrdFile, 0, entry), 0);
  EXPECT_EQ(entry.SIZE, other.SIZE);
  EXPECT_EQ(zfGetFileInfo(0, 0, entry), -9);
  EXPECT_EQ(ZFGETDOSINFO("", entry), -13);
  EXPECT_EQ(ZFGETDOSINFO(systemPath(folder_ + "/none.txt"), entry), 2);
  std::ofstream(folder_ + "/some.txt") << "12345";
  ASSERT_EQ(ZFGETDOSINFO(systemPath(folder_ + "/some.txt"), entry), 0);
  EXPECT_EQ(entry.NAME, "some.txt");
  EXPECT_EQ(entry.SIZE, 5);
}

TEST_F(Maintenance, ACopyOutAndBackInKeepsThisDataSetsHeader) {
  addSites({{1, 1}, {2, 2}});
  const std::string copy = systemPath(folder_ + "/corvanetrs.tps");
  ASSERT_EQ(ZFCOPYOUT(kTrsFile, copy), 0);
  zbs::Record header{};
  ASSERT_EQ(ZFLOADSIGNATURE(kTrsFile, header), 0);
  header.MoveUser = "after";
  ASSERT_EQ(ZFWRITESIGNATURE(kTrsFile, header), 0);
  addSites({{3, 3}});
  ASSERT_EQ(ZFCOPYIN(kTrsFile, copy), 0);
  EXPECT_EQ(recNos(), "1 2 ");
  ASSERT_EQ(ZFLOADSIGNATURE(kTrsFile, header), 0);
  EXPECT_EQ(header.MoveUser, "after");

  // Inside a transaction neither copy runs.
  TRPREPARE("copy");
  TRINCLUDE(kTreFile);
  TRBEGIN(1);
  EXPECT_NE(ZFCOPYOUT(kTrsFile, copy), 0);
  TREND(1);
}

TEST_F(Maintenance, ADataSetIsCopiedWholeOrNotAtAll) {
  addSites({{1, 1}, {2, 2}, {3, 3}});
  {
    std::shared_ptr<DataSet> dataSet;
    std::unique_ptr<Connection> connection;
    ASSERT_EQ(DataSet::open(host("data"), false, dataSet), kStoreOk);
    ASSERT_EQ(dataSet->connect(connection), kStoreOk);
    // The sessions and the log-in log, one record each, which the copy empties.
    for (const int16_t file : {kAslFile, kAswFile}) {
      const TableInfo& table = asTable(file);
      ASSERT_EQ(connection->createTable(table), kStoreOk);
      Table handle(*connection, table);
      ASSERT_EQ(handle.open(OpenMode::Shared), kStoreOk);
      std::vector<std::byte> record(table.recordSize());
      std::vector<std::byte> memos(table.layout.memoSize);
      const FieldInfo& recNo = table.fields()[static_cast<std::size_t>(table.fieldIndex("RecNo"))];
      const PackedNumber<int32_t> one = 1;
      std::memcpy(record.data() + recNo.offset, &one, sizeof one);
      ASSERT_EQ(handle.add(RecordRef(table, record.data(), memos.data())), kStoreOk);
    }
  }
  makeDataSet("training");
  const auto count = [&](const TableInfo& table) {
    std::shared_ptr<DataSet> dataSet;
    std::unique_ptr<Connection> connection;
    int64_t records = -1;
    if (DataSet::open(host("training"), false, dataSet) != kStoreOk || dataSet->connect(connection) != kStoreOk)
      return records;
    Table handle(*connection, table);
    if (handle.open(OpenMode::ReadOnly) == kStoreOk) handle.count(0, records);
    return records;
  };
  EXPECT_EQ(count(*zfTableInfo(kTrsFile)), -1);

  {
    // Refused while a station uses the target; the target stays as it was.
    std::shared_ptr<DataSet> dataSet;
    std::unique_ptr<Connection> user;
    ASSERT_EQ(DataSet::open(host("training"), false, dataSet), kStoreOk);
    ASSERT_EQ(dataSet->connect(user), kStoreOk);
    EXPECT_EQ(zfCopyDataSet(0, registry("data"), registry("training")), 5);
  }
  EXPECT_EQ(count(*zfTableInfo(kTrsFile)), -1);
  EXPECT_FALSE(std::filesystem::exists(host("training") + ".sqlite-copy"));

  ASSERT_EQ(zfCopyDataSet(0, registry("data"), registry("training")), 0);
  EXPECT_EQ(count(*zfTableInfo(kTrsFile)), 3);
  EXPECT_EQ(count(asTable(kAslFile)), 0);
  EXPECT_EQ(count(asTable(kAswFile)), 0);
  EXPECT_EQ(zfCopyDataSet(1, "", registry("training")), 0);

  // A copy killed at any moment leaves the target whole: the old data or the new.
  addSites({{4, 4}});
  for (const int delayMs : {0, 2, 5, 10, 20}) {
    const pid_t child = fork();
    if (child == 0) _exit(zfCopyDataSet(0, registry("data"), registry("training")) == 0 ? 0 : 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(checkDatabase(host("training") + ".sqlite"), kStoreOk) << delayMs;
    const int64_t records = count(*zfTableInfo(kTrsFile));
    EXPECT_TRUE(records == 3 || records == 4) << delayMs << ": " << records;
  }
}

TEST_F(Maintenance, RegistryRecordsAreClearedBySiteStationAndFile) {
  ASSERT_EQ(ZFOPEN(kRegistryFile), 0);
  int32_t recNo = 0;
  for (const auto& [site, station, file] : std::initializer_list<std::tuple<uint8_t, const char*, const char*>>{
           {1, "PC1", "trs"}, {1, "PC1", "trw"}, {1, "pc2", "trs"}, {2, "PC1", "trs"}, {1, "PC3", "trs"}}) {
    zfClearRecordThis(kRegistryFile, 0);
    zfr::Record& record = zfrLayer().record<zfr::Record>();
    record.RecNo = ++recNo;
    record.Site = site;
    record.Station = station;
    record.File = file;
    ZFADDTHIS(kRegistryFile);
    ASSERT_EQ(errorCode(), 0);
  }
  ZFCLOSE(kRegistryFile);
  const auto left = [] {
    std::string seen;
    EXPECT_EQ(ZFOPEN(kRegistryFile), 0);
    ZFSETPHYSICAL(kRegistryFile);
    for (ZFNEXTTHIS(kRegistryFile); errorCode() == 0; ZFNEXTTHIS(kRegistryFile))
      seen += std::to_string(zfrLayer().record<zfr::Record>().RecNo) + " ";
    ZFCLOSE(kRegistryFile);
    return seen;
  };
  EXPECT_EQ(ZFCLEARREGISTRY(1, "pc1", kTrsFile), 0);
  EXPECT_EQ(left(), "2 3 4 5 ");
  EXPECT_EQ(ZFCLEARREGISTRY(std::nullopt, "PC1", 0), 0);
  EXPECT_EQ(left(), "3 5 ");
  EXPECT_EQ(ZFCLEARREGISTRY(1, std::nullopt, 0), 0);
  EXPECT_EQ(left(), "");
}

}  // namespace
}  // namespace corvane
