// Record writes: each write's stages in order and a refusal at each, joined and
// own transactions, the watched-read rule, reserve then add-reserved, populate
// and validate, the file number refused, and the format caches flushed by a put
// and a delete of a record that keys a logical type.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "modules/tr/tr.h"
#include "modules/zf/tests/lsn_data_set.h"
#include "modules/zv/zv.h"

namespace corvane::zf_test {
namespace {

class RecordWrites : public LsnDataSet {
 protected:
  void SetUp() override {
    LsnDataSet::SetUp();
    // The event log, so that a write's events can be counted.
    ZFPUTNAME(kTreFile, systemPath(folder_ + "/corvanetre") + "\\!tre");
    zfCreateThis(kTreFile);
    ASSERT_EQ(errorCode(), 0);
    tr_glob.trEnableMultiSite = 1;
  }
  void TearDown() override {
    ZFCLOSETHIS(kTreFile);
    LsnDataSet::TearDown();
  }
  static int32_t events() {
    ZFOPENTHIS(kTreFile, 0x42);
    const int32_t count = ZFRECORDS(kTreFile, 0);
    ZFCLOSETHIS(kTreFile);
    return count;
  }
  static int32_t records() { return ZFRECORDS(kLsn, 0); }
  std::string stages() const {
    std::string seen;
    for (const int16_t stage : owner_.stages) seen += std::to_string(stage) + " ";
    return seen;
  }
};

TEST_F(RecordWrites, StagesInOrderAndARefusalAtEach) {
  store(7, 1, "aaa", 1);
  struct Case {
    const char* write;
    std::function<int32_t()> run;
    std::string stages;
    int16_t refusedAt;
    std::string refusedStages;
  };
  const Case cases[] = {
      {"add", [] { fill(0, 1, "bbb", 1); return ZFADD(kLsn, 0); }, "12 13 14 ", 13, "12 13 "},
      {"put", [] { EXPECT_EQ(ZFLOAD(kLsn, 7, 0, 0), 0); buffer().Range = 3; return ZFPUT(kLsn, 7); }, "15 16 17 ",
       16, "15 16 "},
      {"reserve", [] { fill(0, 1, "ccc", 1); return ZFRESERVE(kLsn); }, "3 1 4 5 ", 4, "3 1 4 "},
      {"add-reserved",
       [] {
         static int32_t next = 8;
         ++next;
         store(next, 1, "ddd", next, 0, 255);
         return ZFADDRESERVED(kLsn, next);
       },
       "2 6 7 8 ", 7, "2 6 7 "},
  };
  for (const Case& c : cases) {
    owner_.stages.clear();
    owner_.replies.clear();
    const int32_t before = records();
    const int32_t logged = events();
    EXPECT_EQ(c.run(), 0) << c.write;
    EXPECT_EQ(stages(), c.stages) << c.write;
    EXPECT_GT(events(), logged) << c.write;
    // Refused at the before stage: the reply comes back, nothing is written and
    // no event of the unwritten record stays.
    owner_.stages.clear();
    owner_.replies[c.refusedAt] = 77;
    const int32_t now = records();
    const int32_t loggedNow = events();
    EXPECT_EQ(c.run(), 77) << c.write;
    EXPECT_EQ(stages(), c.refusedStages) << c.write;
    EXPECT_EQ(records(), now + (std::string(c.write) == "add-reserved" ? 1 : 0)) << c.write;  // its fixture record
    EXPECT_EQ(events(), loggedNow) << c.write;
    EXPECT_GE(now, before) << c.write;
    EXPECT_EQ(TRCOMMITTED(0), 0) << c.write;
  }
  // NoTriggers keeps stages 3 to 20 away, never populate or validate.
  owner_.stages.clear();
  owner_.replies.clear();
  fill(0, 1, "eee", 1);
  EXPECT_EQ(ZFRESERVE(kLsn, 0, 1), 0);
  EXPECT_EQ(stages(), "1 ");
  owner_.stages.clear();
  EXPECT_EQ(ZFADDRESERVED(kLsn, buffer().RecNo, 0, 1), 0);
  EXPECT_EQ(stages(), "2 ");
}

TEST_F(RecordWrites, JoinedAndOwnTransactionsAndTheWatchedRule) {
  fill(0, 1, "aaa", 1);
  ASSERT_EQ(ZFADD(kLsn, 0), 0);
  const int32_t recNo = buffer().RecNo;
  EXPECT_EQ(recNo, 100'000'001);
  EXPECT_EQ(zfStats(kLsn).RECORDADDS, 1);
  // Its own transaction ended: the record must be read watched again.
  EXPECT_EQ(ZFPUT(kLsn, recNo), kErrorInternal);
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_EQ(errors()[0].cause, "zfPut: Attempt to put a non-watched record\n[lsn:aaa,1]");
  EXPECT_EQ(ZFGET(kLsn, 1, 0, 1), 0);  // read for looking only
  EXPECT_EQ(ZFPUT(kLsn, recNo), kErrorInternal);
  EXPECT_EQ(ZFLOAD(kLsn, recNo, 0, 0), 0);
  EXPECT_EQ(ZFPUT(kLsn, -1), kErrorBadRecNo);
  EXPECT_EQ(ZFPUT(kLsn, recNo + 1), kErrorBadRecNo);
  // Inside the caller's transaction the writes join and the buffer stays watched.
  TRPREPARE("Two writes");
  ZFPREPAREADD(kLsn);
  ZFPREPAREPUT(kLsn);
  TRBEGIN(0);
  fill(0, 1, "bbb", 1);
  EXPECT_EQ(ZFADD(kLsn, 0), 0);
  EXPECT_EQ(buffer().RecNo, 100'000'002);
  buffer().Range = -1;
  EXPECT_EQ(ZFPUT(kLsn, 100'000'002), 0);
  EXPECT_EQ(TREND(), 0);
  EXPECT_EQ(records(), 2);
  EXPECT_EQ(zfStats(kLsn).RECORDPUTS, 1);
  // A refusal inside the caller's transaction aborts it: nothing of it stays.
  TRPREPARE("Refused");
  ZFPREPAREADD(kLsn);
  TRBEGIN(0);
  fill(0, 1, "ccc", 1);
  EXPECT_EQ(ZFADD(kLsn, 0), 0);
  EXPECT_EQ(ZFPUT(kLsn, 0), kErrorBadRecNo);
  EXPECT_EQ(TRABORTED(), kErrorBadRecNo);
  EXPECT_EQ(ZFADD(kLsn, 0), kErrorBadRecNo);  // an aborted transaction refuses every write at once
  EXPECT_EQ(TREND(1), kErrorBadRecNo);
  EXPECT_EQ(records(), 2);
  // File numbers that name no table open no transaction.
  EXPECT_EQ(ZFADD(0, 0), -7);
  EXPECT_EQ(ZFRESERVE(kAnonymousFile), -7);
  EXPECT_EQ(TRCOMMITTED(1), 0);
}

TEST_F(RecordWrites, ReserveThenAddReserved) {
  trSetSite(3);
  store(50, 1, "aaa", 4);
  fill(0, 1, "aaa", 4);
  ASSERT_EQ(ZFRESERVE(kLsn), 0);
  const int32_t recNo = buffer().RecNo;
  EXPECT_EQ(recNo, 300'000'001);
  EXPECT_EQ(buffer().WriteSite, 255);
  EXPECT_EQ(buffer().Serial, 5);  // the numbered key's taken value moved past the highest
  EXPECT_EQ(zfThred(kLsn).WATCHACTIVE, 1);
  fill(0, 1, "aaa", 0);
  ZFSET(kLsn, lsn::CentreSiteFileSerialKey, 0, 0, lsn::kFileField, 0);
  EXPECT_NE(ZFNEXT(kLsn, 0), 0);
  EXPECT_EQ(buffer().RecNo, 50);
  EXPECT_EQ(ZFNEXT(kLsn, 0), 0);  // a placeholder is not a record yet
  EXPECT_EQ(ZFLOAD(kLsn, recNo, 0, 0), 0);
  buffer().Range = 5;
  owner_.replies[kStageValidate] = 12;
  EXPECT_EQ(ZFADDRESERVED(kLsn, recNo), 12);
  EXPECT_EQ(ZFSAFEPUT(kLsn, recNo), 12);
  owner_.replies.clear();
  EXPECT_EQ(ZFADDRESERVED(kLsn, recNo + 1), kErrorBadRecNo);
  EXPECT_EQ(ZFADDRESERVED(kLsn, recNo), 0);
  EXPECT_EQ(ZFLOAD(kLsn, recNo, 0, 0), 0);
  EXPECT_EQ(buffer().WriteSite, 3);
  EXPECT_EQ(buffer().Range, 5);
}

TEST_F(RecordWrites, LoadingAMissingRecord) {
  EXPECT_EQ(ZFLOAD(kLsn, 55, 0, 0), kRecordNotFound);
  EXPECT_EQ(ZFLOAD(kLsn, 55, 0, 0), kRecordNotFound);
  ASSERT_EQ(errors().size(), 1u);  // shown the first time only
  EXPECT_EQ(errors()[0].cause, "zfLoad(55)");
  EXPECT_EQ(buffer().RecNo, 55);
  EXPECT_TRUE(buffer().File.empty());
  TRPREPARE("Load");
  TRINCLUDE(kLsn, 2);
  TRBEGIN(0);
  EXPECT_EQ(ZFLOAD(kLsn, 56, 0, 0), kRecordNotFound);
  EXPECT_EQ(TRABORTED(), kRecordNotFound);
  TREND(1);
  EXPECT_EQ(ZFRECORDEXISTS(kLsn, 56), 0);
  store(56, 1, "aaa", 1);
  EXPECT_EQ(ZFRECORDEXISTS(kLsn, 56), 1);
  EXPECT_EQ(ZFRECORDEXISTS(kLsn, 0), 0);
}

TEST_F(RecordWrites, Descriptions) {
  zf_glob.zfMaxCacheRecords = 0;  // the puts below go past the record cache
  store(5, 1, "aaa", 12);
  EXPECT_EQ(ZFDESCRIBE("0", 0, 0), "");
  EXPECT_EQ(ZFDESCRIBE("", 0, 0), "");
  EXPECT_EQ(ZFDESCRIBE("xyz", 5, 0), "(xyz?/5)");
  EXPECT_EQ(ZFDESCRIBE("48", 0, 0), "lsn");
  EXPECT_EQ(ZFDESCRIBE("lsn", 0, 1), "");
  EXPECT_EQ(ZFDESCRIBE("lsn", 5, 0), "lsn:aaa,12");
  EXPECT_EQ(ZFDESCRIBE("48", 5, 1), "aaa,12");
  EXPECT_EQ(ZFDESCRIBE("lsn", 6, 0), "lsn:6 (record missing)");
  zf_glob.zfShowRawNames = 1;
  EXPECT_EQ(ZFDESCRIBE("lsn", 5, 0), "(lsn/5)");
  zf_glob.zfShowRawNames = 0;
  // Cached until the record is put through the file system.
  ASSERT_EQ(ZFLOAD(kLsn, 5, 0, 0), 0);
  buffer().Serial = 13;
  zfPutWriteMark(kLsn, 0, 0, 0, 1);
  ZFPUTTHIS(kLsn);
  ASSERT_EQ(errorCode(), 0);
  EXPECT_EQ(ZFDESCRIBE("lsn", 5, 0), "lsn:aaa,12");
  ASSERT_EQ(ZFLOAD(kLsn, 5, 0, 0), 0);
  buffer().Serial = 14;
  ASSERT_EQ(ZFPUT(kLsn, 5), 0);
  EXPECT_EQ(ZFDESCRIBE("lsn", 5, 0), "lsn:aaa,14");
  zf_glob.zfMaxNameCacheAge = 0;  // nothing new is cached
  zfDropDescriptions(0, 0);
  EXPECT_EQ(ZFDESCRIBE("lsn", 5, 0), "lsn:aaa,14");
  ASSERT_EQ(ZFLOAD(kLsn, 5, 0, 0), 0);
  buffer().Serial = 15;
  ZFPUTTHIS(kLsn);
  EXPECT_EQ(ZFDESCRIBE("lsn", 5, 0), "lsn:aaa,15");
}

}  // namespace
}  // namespace corvane::zf_test
