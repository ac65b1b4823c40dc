// The transaction engine on a real data set: multi-table commits and roll-backs
// with the event log, the protocol's edge cases, a second writing thread, fast
// mode with its flushes and savepoints, and errors shown at the end.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "modules/tr/glob.h"
#include "modules/zu/glob.h"
#include "modules/zx/glob.h"
#include "modules/gx/data/paths.h"
#include "modules/gx/gx.h"
#include "modules/gx/tests/shown_dialogs.h"
#include "modules/tr/tr.h"
#include "modules/zf/zf.h"
#include "modules/zu/zu.h"
#include "runtime/core/last_error.h"
#include "runtime/store/store.h"
#include "runtime/threads/threads.h"

namespace corvane {
namespace {

constexpr int16_t kTables[] = {kTreFile, kTrsFile, kTrwFile, kTrxFile};

class Transactions : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string folder = (std::filesystem::temp_directory_path() / "corvane-tr-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    folder_ = folder;
    std::ofstream(folder_ + "/corvane.tcf").put('\0');
    ASSERT_NE(adoptThread(), 0);
    for (const int16_t file : kTables) {
      ZFPUTNAME(file, systemPath(folder_ + "/corvane" + ZFLABEL(file)));
      zfCreateThis(file);
      ASSERT_EQ(errorCode(), 0);
      ZFOPENTHIS(file, 0x42);
      ASSERT_EQ(errorCode(), 0);
    }
    tr_glob = TrGlob{};
    tr_glob.trEnableMultiSite = 1;
    tr_glob.trSite = 1;
    tr_glob.trStation = "PC1";
    zx_glob.ZXINIFILENAME = systemPath(folder_ + "/corvane.ini");  // where recovery marks go
  }
  void TearDown() override {
    zx_glob.ZXINIFILENAME.clear();
    while (TRISTRANSACTIONSFAST(0) != 0) TRSAFETRANSACTIONS();
    for (const int16_t file : kTables) ZFCLOSETHIS(file);
    leaveThread();
    tr_glob = TrGlob{};
    std::filesystem::remove_all(folder_);
  }

  // One record in each of trs, trw and trx, numbered n, each with its event.
  static void writeThree(int32_t n) {
    zfClearRecordThis(kTrsFile, 0);
    trs::Record& site = trLayer(kTrsFile).record<trs::Record>();
    site.RecNo = n;
    site.Site = static_cast<uint8_t>(n);
    site.Name = "Site " + std::to_string(n);
    ZFADDTHIS(kTrsFile);
    TRCHECK(kTrsFile, "add trs");
    TREVENT(kTrsFile, n, kEventInsert);
    zfClearRecordThis(kTrwFile, 0);
    trw::Record& station = trLayer(kTrwFile).record<trw::Record>();
    station.RecNo = n;
    station.Site = static_cast<uint8_t>(n);
    station.Station = "PC" + std::to_string(n);
    ZFADDTHIS(kTrwFile);
    TRCHECK(kTrwFile, "add trw");
    TREVENT(kTrwFile, n, kEventInsert);
    zfClearRecordThis(kTrxFile, 0);
    trx::Record& lock = trLayer(kTrxFile).record<trx::Record>();
    lock.RecNo = n;
    lock.Name = "L" + std::to_string(n);
    ZFADDTHIS(kTrxFile);
    TRCHECK(kTrxFile, "add trx");
    TREVENT(kTrxFile, n, kEventInsert);
  }
  static int32_t threeTableTransaction(int32_t n, bool abort = false) {
    TRPREPARE("Three tables");
    for (const int16_t file : {kTrsFile, kTrwFile, kTrxFile}) TRINCLUDE(file, 2);
    TRBEGIN(0);
    if (TRABORTED() == 0) writeThree(n);  // no store transaction began: writing would not wait for the end
    if (abort) TRABORT(kTrwFile, "test abort", -2);
    return TREND(1, 0);
  }
  static int32_t records(int16_t file) { return ZFRECORDS(file, 0); }
  // The records another thread's connection sees: only what was committed.
  static int32_t committedRecords(int16_t file) {
    int32_t count = -1;
    const int other = startThread([&] {
      ZFOPENTHIS(file, 0x40);
      count = ZFRECORDS(file, 0);
      ZFCLOSETHIS(file);
    });
    RunLockGap gap;
    joinThread(other);
    return count;
  }
  // Every event as "Op:Transaction:File" in clock order.
  static std::string events() {
    std::string seen;
    zfClearRecordThis(kTreFile, 0);
    zfSetKeyThis(kTreFile, tre::ClockKey);
    const tre::Record& event = trLayer(kTreFile).record<tre::Record>();
    for (ZFNEXTTHIS(kTreFile); errorCode() == 0; ZFNEXTTHIS(kTreFile))
      seen += std::to_string(event.Clock) + ":" + TREVENTOPNAME(event.Op) + ":" +
              std::to_string(event.Transaction) + ":" + std::string(event.File.clipped()) + " ";
    return seen;
  }

  std::string folder_;
};

TEST_F(Transactions, ThreeTablesCommitWholeWithTheirEvents) {
  EXPECT_EQ(threeTableTransaction(1), 0);
  for (const int16_t file : {kTrsFile, kTrwFile, kTrxFile}) EXPECT_EQ(records(file), 1) << file;
  EXPECT_EQ(events(), "1:Logout:1: 2:Insert:1:trs 3:Insert:1:trw 4:Insert:1:trx 5:Commit:1: ");
  EXPECT_EQ(TRCOMMITTED(1), 0);
  EXPECT_EQ(threeTableTransaction(2), 0);
  EXPECT_EQ(records(kTrsFile), 2);
  EXPECT_EQ(records(kTreFile), 10);  // the second transaction's number is its begin's clock, 6
  EXPECT_NE(events().find("10:Commit:6:"), std::string::npos);
}

TEST_F(Transactions, AnAbortedTransactionLeavesNothing) {
  EXPECT_EQ(threeTableTransaction(1, true), -2);
  for (const int16_t file : kTables) EXPECT_EQ(records(file), 0) << file;
  // A duplicate record number fails the add: the first abort is the duplicate.
  EXPECT_EQ(threeTableTransaction(1), 0);
  EXPECT_EQ(threeTableTransaction(1), 40);
  EXPECT_EQ(records(kTrsFile), 1);
  EXPECT_EQ(records(kTreFile), 5);
}

// A duplicate names its key, both records and both record numbers: another
// record's value put over this one's, and this record added twice.
TEST_F(Transactions, ADuplicateIsExplainedWithBothRecords) {
  testing::ShownDialogs shown;
  EXPECT_EQ(threeTableTransaction(1), 0);
  trs::Record& site = trLayer(kTrsFile).record<trs::Record>();
  // One trs record added in a transaction of its own; what its end answers.
  const auto addSite = [&](int32_t recNo, uint8_t number) {
    TRPREPARE("Site");
    TRINCLUDE(kTrsFile, 2);
    TRBEGIN(0);
    zfClearRecordThis(kTrsFile, 0);
    site.RecNo = recNo;
    site.Site = number;
    ZFADDTHIS(kTrsFile);
    TRCHECK(kTrsFile);
    return TREND(0, 0);
  };
  ASSERT_EQ(addSite(2, 2), 0);
  TRPREPARE("Clash");
  TRINCLUDE(kTrsFile, 2);
  TRBEGIN(0);
  site.RecNo = 2;
  ZFGETTHIS(kTrsFile, trs::RecNoKey);
  ASSERT_EQ(errorCode(), 0);
  site.Site = 1;
  ZFPUTTHIS(kTrsFile);
  TRCHECK(kTrsFile, "put trs");
  EXPECT_EQ(errorCode(), 40);  // the explanation leaves the run time's code as it was
  EXPECT_EQ(site.Site, 1);     // and the buffer
  EXPECT_EQ(TREND(0, 0), 40);
  EXPECT_EQ(threeTableTransaction(1), 40);
  // Only the put's abort was shown: the three-table transaction ends quietly.
  ASSERT_EQ(shown.messages().size(), 1u);
  const std::string put = shown.messages()[0].text;
  EXPECT_NE(put.find("] (put)\nDup is ["), std::string::npos) << put;
  EXPECT_NE(put.find("This RecNo:2, Dup RecNo:1"), std::string::npos) << put;
  EXPECT_EQ(addSite(1, 1), 40);
  ASSERT_EQ(shown.messages().size(), 2u);
  const std::string add = shown.messages()[1].text;
  EXPECT_NE(add.find("] (add)\nDup is ["), std::string::npos) << add;
  EXPECT_NE(add.find("This RecNo:1, Dup RecNo:1"), std::string::npos) << add;
}

// Recovery marks stand while a transaction runs on a table still within its
// first trRigorousCheckLimit commits; tables written during an upgrade are
// preserved first (mode 1 only); an aborted missing record is listed once.
TEST_F(Transactions, BookkeepingAroundATransaction) {
  tr_glob.trRigorousCheckLimit = 1'000'000;
  TRPREPARE("Marked");
  TRINCLUDE(kTrsFile, 2);
  TRBEGIN(0);
  EXPECT_TRUE(ZFRECOVERNEEDED(kTrsFile, 0));
  EXPECT_TRUE(ZFRECOVERNEEDED(kTreFile, 0));
  EXPECT_EQ(TREND(), 0);
  EXPECT_FALSE(ZFRECOVERNEEDED(kTrsFile, 0));
  TRFASTTRANSACTIONS();  // marked from the first transaction to the end of fast mode
  for (int i = 0; i < 2; ++i) {
    TRPREPARE("Fast");
    TRINCLUDE(kTrsFile, 2);
    TRBEGIN(0);
    EXPECT_EQ(TREND(), 0);
    EXPECT_TRUE(ZFRECOVERNEEDED(kTrsFile, 0));
  }
  TRSAFETRANSACTIONS();
  EXPECT_FALSE(ZFRECOVERNEEDED(kTrsFile, 0));
  tr_glob.trRigorousCheckLimit = 0;
  TRPREPARE("Unmarked");
  TRINCLUDE(kTrsFile, 2);
  TRBEGIN(0);
  EXPECT_FALSE(ZFRECOVERNEEDED(kTrsFile, 0));
  EXPECT_EQ(TREND(), 0);

  zu_glob.ZUUPGRADEINPROGRESS = 1;
  TRPREPARE("Upgrading");
  TRINCLUDE(kTrsFile, 1);
  TRINCLUDE(kTrwFile, 2);
  TRINCLUDE(kTrxFile, 3);
  TRBEGIN(0);
  EXPECT_EQ(TREND(), 0);
  zu_glob.ZUUPGRADEINPROGRESS = 0;
  const std::vector<int16_t> preserved = zuPreserveFileQ();
  EXPECT_NE(std::find(preserved.begin(), preserved.end(), kTrsFile), preserved.end());
  EXPECT_NE(std::find(preserved.begin(), preserved.end(), kTreFile), preserved.end());  // the event log, mode 1
  EXPECT_EQ(std::find(preserved.begin(), preserved.end(), kTrwFile), preserved.end());
  EXPECT_EQ(std::find(preserved.begin(), preserved.end(), kTrxFile), preserved.end());

  TRPREPARE("Missing");
  TRINCLUDE(kTrsFile, 2);
  TRBEGIN(0);
  TRABORT(kTrsFile, "record gone", 35, 77);
  EXPECT_EQ(TREND(1, 0), 35);
  EXPECT_TRUE(GXLOGLISTPRESENT("MISSING", kTrsFile, 77));
  EXPECT_EQ(TRLOGMISSINGRECORD(kTrsFile, 77), 1);
  EXPECT_EQ(TRLOGMISSINGRECORD(42, 5), 0);
  EXPECT_EQ(TRLOGMISSINGRECORD(42, 5), 0);
}

// A record image is bytes: one with zero bytes inside, and one of zero bytes
// only, come back as they were written.
TEST_F(Transactions, RecordImagesKeepTheirZeroBytes) {
  ZFPUTNAME(kTroFile, systemPath(folder_ + "/corvanetro"));
  zfCreateThis(kTroFile);
  ZFOPENTHIS(kTroFile, 0x42);
  ASSERT_EQ(errorCode(), 0);
  const RecordRef buffer = trLayer(kTroFile).buffer();
  tro::Record& image = buffer.as<tro::Record>();
  tro::Memos& memos = *reinterpret_cast<tro::Memos*>(buffer.memos());
  const std::string_view bytes("\x00\x01\x00 x\x00\xFF", 7);
  TRPREPARE("Images");
  TRINCLUDE(kTroFile, 2);
  TRBEGIN(0);
  for (const int32_t clock : {1, 2}) {
    zfClearRecordThis(kTroFile, 0);
    image.Clock = clock;
    image.Field = "Record";
    if (clock == 1) memos.Image.assign(bytes);
    ZFADDTHIS(kTroFile);
    TRCHECK(kTroFile);
  }
  ASSERT_EQ(TREND(), 0);
  zfClearRecordThis(kTroFile, 0);
  image.Clock = 1;
  ZFGETTHIS(kTroFile, tro::ClockKey);
  ASSERT_EQ(errorCode(), 0);
  EXPECT_EQ(memos.Image.view().substr(0, bytes.size()), bytes);
  EXPECT_EQ(memos.Image.view().find_first_not_of('\0', bytes.size()), std::string_view::npos);
  image.Clock = 2;
  ZFGETTHIS(kTroFile, tro::ClockKey);
  ASSERT_EQ(errorCode(), 0);
  EXPECT_TRUE(memos.Image.zero());
  ZFCLOSETHIS(kTroFile);
}

TEST_F(Transactions, WithoutEventsNothingIsLoggedAndTheStampIsDateAndClock) {
  tr_glob.trEnableMultiSite = 0;
  TRPREPARE("Quiet");
  TRINCLUDE(kTrsFile, 2);
  TRBEGIN(0);
  EXPECT_FALSE(TRINCLUDED(kTreFile, 2));
  const TrThred stamp = trThred();
  const int64_t folded = static_cast<int64_t>(stamp.date) * 8'640'000 + stamp.clock;
  EXPECT_EQ(stamp.transaction, static_cast<int32_t>(static_cast<uint32_t>(folded)));
  EXPECT_EQ(TREND(), 0);
  EXPECT_EQ(records(kTreFile), 0);
}

// The protocol's edge cases: each row runs a sequence and checks the abort it
// leaves (code and message) and what TREND answers.
TEST_F(Transactions, ProtocolEdgeCases) {
  struct Case {
    const char* what;
    void (*run)();
    int32_t endCode;
  };
  const Case cases[] = {
      {"nested prepare before begin",
       [] {
         TRPREPARE("A");
         TRPREPARE("B");
         EXPECT_EQ(TRABORTED(), -9);
         TRBEGIN(0);
       },
       -9},
      {"a new table after begin",
       [] {
         TRPREPARE("A");
         TRINCLUDE(kTrsFile, 2);
         TRBEGIN(0);
         TRINCLUDE(kTrwFile, 2);
         EXPECT_EQ(TRABORTED(), -9);
       },
       -9},
      {"a new table in a nested level",
       [] {
         TRPREPARE("A");
         TRINCLUDE(kTrsFile, 2);
         TRBEGIN(0);
         TRPREPARE("inner");
         TRINCLUDE(kTrwFile, 2);
         TRBEGIN(0);
         EXPECT_EQ(TREND(), -9);  // the nested end answers the abort so far
       },
       -9},
      {"mode 3 then 2 is mode 1; 2 then 3 is 3",
       [] {
         TRPREPARE("A");
         TRINCLUDE(kTrsFile, 3);
         TRINCLUDE(kTrsFile, 2);
         EXPECT_TRUE(TRINCLUDED(kTrsFile, 1) && TRINCLUDED(kTrsFile, 2) && TRINCLUDED(kTrsFile, 3));
         TRINCLUDE(kTrwFile, 2);
         TRINCLUDE(kTrwFile, 3);
         EXPECT_TRUE(TRINCLUDED(kTrwFile, 3));
         EXPECT_FALSE(TRINCLUDED(kTrwFile, 2));
         EXPECT_TRUE(TRINCLUDED(kTrwFile, 3, 0));  // thread 0: whoever owns it
         TRBEGIN(0);
       },
       0},
      {"a nested level writes no event and commits nothing",
       [] {
         TRPREPARE("A");
         TRINCLUDE(kTrsFile, 1);
         TRBEGIN(0);
         TRPREPARE("inner");
         TRINCLUDE(kTrsFile, 1);
         TRBEGIN(0);
         EXPECT_TRUE(TRINCLUDED(kTrsFile, 2));
         const int32_t before = records(kTreFile);
         EXPECT_EQ(TREND(), 0);
         EXPECT_EQ(records(kTreFile), before);
       },
       0},
      {"begin without prepare", [] { TRBEGIN(0); }, -9},
      {"an illegal file number is no abort",
       [] {
         TRPREPARE("A");
         TRINCLUDE(139, 2);
         EXPECT_EQ(TRABORTED(), -9);  // reported inside the transaction: recorded as its abort
         TRBEGIN(0);
       },
       -9},
  };
  for (const Case& c : cases) {
    c.run();
    EXPECT_EQ(TREND(1, 0), c.endCode) << c.what;
    EXPECT_EQ(TRCOMMITTED(1), 0) << c.what;
    EXPECT_EQ(TRACTIVE(1), 0) << c.what;
  }
  EXPECT_EQ(TREND(), -3);  // no transaction at all
}

TEST_F(Transactions, AStaleNestedLevelIsDroppedOnce) {
  TRPREPARE("A");
  TRINCLUDE(kTrsFile, 2);
  TRBEGIN(0);
  TRPREPARE("inner");
  TRBEGIN(0);
  // The outer end is never reached on this path: the program drops the state.
  EXPECT_EQ(TREND(), 0);  // the nested level
  EXPECT_EQ(TREND(), 0);  // the outer level commits
  EXPECT_EQ(threeTableTransaction(1), 0);
}

TEST_F(Transactions, AnErrorReportedInsideShowsAtTheEnd) {
  testing::ShownDialogs shown;
  TRPREPARE("Reporting");
  TRINCLUDE(kTrsFile, 2);
  TRBEGIN(0);
  GXDISPLAYERROR(kTrsFile, "test: something failed", 35);
  EXPECT_TRUE(shown.errors().empty());
  EXPECT_EQ(TRABORTED(), 35);
  EXPECT_EQ(TREND(0, 0), 35);
  ASSERT_EQ(shown.messages().size(), 1u);
  EXPECT_EQ(shown.messages()[0].title, "Reporting:Transaction Aborted");
  EXPECT_NE(shown.messages()[0].text.find("something failed"), std::string::npos);
  shown.reset();
  TRPREPARE("Quiet");
  TRBEGIN(0);
  GXDISPLAYERROR(0, "test: again", 35);
  EXPECT_EQ(TREND(1, 0), 35);
  EXPECT_TRUE(shown.messages().empty());
}

TEST_F(Transactions, ASecondThreadWaitsThenRuns) {
  TRPREPARE("First");
  TRINCLUDE(kTrsFile, 2);
  TRBEGIN(0);
  std::atomic<int> stage{0};
  const int other = startThread([&] {
    ZFOPENTHIS(kTrwFile, 0x42);
    stage = 1;
    TRPREPARE("Second");
    stage = 2;
    TRINCLUDE(kTrwFile, 2);
    TRBEGIN(0);
    zfClearRecordThis(kTrwFile, 0);
    trLayer(kTrwFile).record<trw::Record>().RecNo = 7;
    ZFADDTHIS(kTrwFile);
    TRCHECK(kTrwFile);
    EXPECT_EQ(TREND(), 0);
    ZFCLOSETHIS(kTrwFile);
  });
  ASSERT_NE(other, 0);
  {
    RunLockGap gap;
    while (stage.load() < 1) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(stage.load(), 1);  // still waiting in its prepare
  EXPECT_EQ(TREND(), 0);
  {
    RunLockGap gap;
    joinThread(other);
  }
  EXPECT_EQ(stage.load(), 2);
  EXPECT_EQ(records(kTrwFile), 1);
  EXPECT_EQ(records(kTreFile), 4);  // two begin and two commit events
}

TEST_F(Transactions, ALockedEventLogKeepsOthersBeginsAt32) {
  tr_glob.trMinTransactionInterval = 0;
  std::atomic<int> stage{0};
  const int other = startThread([&] {
    ZFOPENTHIS(kTreFile, 0x42);
    ZFLOCKTHIS(kTreFile, 1);
    stage = errorCode() == 0 ? 1 : -1;
    while (stage.load() == 1) {
      RunLockGap gap;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ZFUNLOCKTHIS(kTreFile);
    ZFCLOSETHIS(kTreFile);
  });
  {
    RunLockGap gap;
    while (stage.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(stage.load(), 1);
  EXPECT_EQ(threeTableTransaction(1), 32);
  stage = 2;
  {
    RunLockGap gap;
    joinThread(other);
  }
  EXPECT_EQ(records(kTrsFile), 0);
  // This thread's own lock on a table neither keeps its begin out nor is
  // dropped by the probe.
  ZFLOCKTHIS(kTreFile, 1);
  EXPECT_EQ(threeTableTransaction(1), 0);
  const int checker = startThread([&] {
    ZFOPENTHIS(kTreFile, 0x42);
    stage = zfLockedElsewhere(kTreFile) ? 3 : 4;
    ZFCLOSETHIS(kTreFile);
  });
  {
    RunLockGap gap;
    joinThread(checker);
  }
  EXPECT_EQ(stage.load(), 3);
  ZFUNLOCKTHIS(kTreFile);
}

TEST_F(Transactions, FastModeFlushesEveryNEventsAndAnAbortLeavesNothing) {
  EXPECT_EQ(TRFASTTRANSACTIONS(12), 0);
  EXPECT_EQ(tr_glob.trFlushInterval, 12);
  EXPECT_EQ(TRFASTTRANSACTIONS(), 0);
  EXPECT_EQ(TRTRANSACTIONSFASTDEPTH(), 2);
  Connection* connection = zfConnectionThis(kTrsFile);
  ASSERT_NE(connection, nullptr);
  // Each transaction counts five events; the third crosses 12 and flushes,
  // committing the store transaction and beginning it again.
  EXPECT_EQ(threeTableTransaction(1), 0);
  EXPECT_EQ(threeTableTransaction(2), 0);
  EXPECT_TRUE(connection->inTransaction());
  EXPECT_EQ(committedRecords(kTrsFile), 0);  // 10 events: not flushed yet
  EXPECT_EQ(threeTableTransaction(3, true), -2);  // a roll-back flushes what came before
  EXPECT_EQ(committedRecords(kTrsFile), 2);
  EXPECT_EQ(threeTableTransaction(4), 0);
  EXPECT_EQ(committedRecords(kTrsFile), 2);
  EXPECT_EQ(records(kTrsFile), 3);
  EXPECT_EQ(records(kTrxFile), 3);
  trLayer(kTrsFile).record<trs::Record>().RecNo = 3;  // nothing of the aborted one
  ZFGETTHIS(kTrsFile, trs::RecNoKey);
  EXPECT_EQ(errorCode(), 35);
  EXPECT_EQ(records(kTreFile), 15);
  TRSAFETRANSACTIONS();
  EXPECT_EQ(TRISTRANSACTIONSFAST(1), threadNumber());
  TRSAFETRANSACTIONS();
  EXPECT_EQ(TRISTRANSACTIONSFAST(1), 0);
  EXPECT_FALSE(connection->inTransaction());
  EXPECT_EQ(committedRecords(kTrsFile), 3);
}

TEST_F(Transactions, FastModeRefusals) {
  testing::ShownDialogs shown;
  TRSAFETRANSACTIONS();
  ASSERT_EQ(shown.errors().size(), 1u);
  EXPECT_NE(shown.errors()[0].cause.find("Attempted when not in fast mode!"), std::string::npos);
  TRPREPARE("Inside");
  EXPECT_EQ(TRFASTTRANSACTIONS(), -9);
  EXPECT_EQ(TRISTRANSACTIONSFAST(1), 0);
  EXPECT_EQ(TREND(1, 0), -9);
}

}  // namespace
}  // namespace corvane
