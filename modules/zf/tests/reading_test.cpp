// Reading records by key and position, the record cache's statistics, watched
// reads against another process's put, scans through key ranges forward and
// back, placeholders, restarting, nested opens mid-scan and the duplicate test.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "modules/zf/tests/lsn_data_set.h"

namespace corvane::zf_test {
namespace {

// Another station: a process of its own, forked while this one holds nothing
// open, that loads a record, changes its Range and puts it back when asked.
class OtherStation {
 public:
  OtherStation() {
    if (pipe(toChild_) != 0 || pipe(fromChild_) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      close(toChild_[1]);
      close(fromChild_[0]);
      _exit(serve(toChild_[0], fromChild_[1]));
    }
    close(toChild_[0]);
    close(fromChild_[1]);
  }
  ~OtherStation() {
    close(toChild_[1]);
    close(fromChild_[0]);
    if (child_ > 0) waitpid(child_, nullptr, 0);
  }
  OtherStation(const OtherStation&) = delete;
  OtherStation& operator=(const OtherStation&) = delete;

  bool started() const { return child_ > 0; }
  // The other station's put of Range into record RecNo: its answer, -1 when it did not answer.
  int32_t change(int32_t recNo, int32_t range) {
    const int32_t request[2] = {recNo, range};
    int32_t answer = -1;
    if (write(toChild_[1], request, sizeof request) != sizeof request) return -1;
    if (read(fromChild_[0], &answer, sizeof answer) != sizeof answer) return -1;
    return answer;
  }

 private:
  static int serve(int requests, int answers) {
    if (adoptThread() == 0 || ZFOPEN(kLsn) != 0) return 1;
    for (int32_t request[2]; read(requests, request, sizeof request) == sizeof request;) {
      int32_t answer = ZFLOAD(kLsn, request[0], 0, 0);
      if (answer == 0) {
        lsnLayer().record<lsn::Record>().Range = request[1];
        answer = ZFPUT(kLsn, request[0]);
      }
      if (write(answers, &answer, sizeof answer) != sizeof answer) return 1;
    }
    ZFCLOSE(kLsn);
    return 0;
  }

  int toChild_[2] = {-1, -1};
  int fromChild_[2] = {-1, -1};
  pid_t child_ = -1;
};

class Reading : public LsnDataSet {
 protected:
  // Series "aaa" of centre 1: serials 1 to 5 (RecNo 101 to 105), all with range
  // 0; "bbb" of centre 1 and "aaa" of centre 2 one record each.
  static void series() {
    for (int32_t n = 1; n <= 5; ++n) store(100 + n, 1, "aaa", n);
    store(201, 1, "bbb", 1);
    store(301, 2, "aaa", 1);
  }
  // The RecNos a scan of series (1, "aaa") gives in key 2, forward or back.
  static std::string scan(bool forward, uint8_t allRecords = 0) {
    fill(0, 1, "aaa", 0);
    if (!forward) ZFCLEARKEY(kLsn, lsn::CentreSiteFileSerialKey, 1, lsn::kFileField);
    ZFSET(kLsn, lsn::CentreSiteFileSerialKey, forward ? 1 : 2, 0, lsn::kFileField, 0);
    std::string seen;
    while ((forward ? ZFNEXT(kLsn, allRecords) : ZFPREVIOUS(kLsn, allRecords)) != 0)
      seen += std::to_string(buffer().RecNo) + " ";
    return seen;
  }
  // A scan of series (1, "aaa") in key 2 that has reached its second record, 102.
  static void startSeriesAtSecond() {
    fill(0, 1, "aaa", 0);
    ZFSET(kLsn, lsn::CentreSiteFileSerialKey, 0, 0, lsn::kFileField, 0);
    ZFNEXT(kLsn, 0);
    ZFNEXT(kLsn, 0);
  }
};

TEST_F(Reading, ByEachKindOfKeyAndTheEmptyRecordNumber) {
  series();
  fill(103, 0, "", 0);
  EXPECT_EQ(ZFGET(kLsn, lsn::RecNoKey, 0, 0), 0);
  EXPECT_EQ(buffer().Serial, 3);
  fill(0, 1, "bbb", 1);
  EXPECT_EQ(ZFGET(kLsn, lsn::CentreSiteFileSerialKey, 0, 0), 0);
  EXPECT_EQ(buffer().RecNo, 201);
  fill(0, 2, "aaa", 0, 0);
  EXPECT_EQ(ZFGET(kLsn, lsn::CentreSiteFileRangeKey, 0, 0), 0);
  EXPECT_EQ(buffer().RecNo, 301);
  EXPECT_EQ(zfThred(kLsn).WATCHACTIVE, 1);
  const ZfTableStats before = zfStats(kLsn);
  fill(-1, 1, "zzz", 9);
  EXPECT_EQ(ZFGET(kLsn, lsn::RecNoKey, 1, 1), 0);
  EXPECT_EQ(buffer().RecNo, -1);
  EXPECT_TRUE(buffer().File.empty());
  EXPECT_EQ(zfStats(kLsn).RECORDREADS, before.RECORDREADS);
  EXPECT_EQ(zfStats(kLsn).CACHEMISSES, before.CACHEMISSES);
  fill(999, 0, "", 0);
  EXPECT_EQ(ZFGET(kLsn, lsn::RecNoKey, 0, 0), kRecordNotFound);
  EXPECT_EQ(zfThred(kLsn).WATCHACTIVE, 0);
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(ZFGET(0, 1, 0, 0), -7);
  EXPECT_EQ(ZFGET(kAnonymousFile, 1, 0, 0), -7);
  EXPECT_EQ(ZFPOSITION(-3, 1), "");
  ASSERT_EQ(errors().size(), 3u);
  EXPECT_EQ(errors()[0].cause, "zfGet: No FileId");
  EXPECT_EQ(errors()[1].cause, "zfGet: Anonymous file ID");
  EXPECT_EQ(errors()[2].cause, "zfPosition: Attempted on old file");
}

TEST_F(Reading, LookUpsComeFromTheCacheAndAreCounted) {
  series();
  const auto lookUp = [](int32_t recNo, uint8_t noWatch) {
    fill(recNo, 0, "", 0);
    return ZFGET(kLsn, lsn::RecNoKey, 1, noWatch);
  };
  ASSERT_EQ(lookUp(102, 1), 0);
  ASSERT_EQ(lookUp(102, 1), 0);
  EXPECT_EQ(buffer().Serial, 2);
  EXPECT_EQ(zfStats(kLsn).CACHEHITS, 1);
  EXPECT_EQ(zfStats(kLsn).CACHEMISSES, 1);
  EXPECT_EQ(zfStats(kLsn).RECORDREADS, 1);
  EXPECT_EQ(zfThred(kLsn).WATCHACTIVE, 0);
  // For an update the file is read and watched; the copy read is cached again.
  ASSERT_EQ(lookUp(102, 0), 0);
  EXPECT_EQ(zfStats(kLsn).RECORDREADS, 2);
  EXPECT_EQ(zfThred(kLsn).WATCHACTIVE, 1);
  ASSERT_EQ(lookUp(102, 1), 0);
  EXPECT_EQ(zfStats(kLsn).CACHEHITS, 2);
  ZFNOMEMO(kLsn);
  ZFWATCH(kLsn);
  ZFREGET(kLsn, lsn::RecNoKey, ZFPOSITION(kLsn, lsn::RecNoKey));
  EXPECT_EQ(errorCode(), 0);
  EXPECT_EQ(zfThred(kLsn).WATCHACTIVE, 1);
  EXPECT_EQ(zfThred(kLsn).WATCHARMED, 0);
  EXPECT_EQ(zfStats(kLsn).RECORDREADS, 3);
  // A scan reads 101 to 105 from the file; only 102 was cached already.
  fill(0, 1, "aaa", 0);
  ZFSET(kLsn, lsn::CentreSiteFileSerialKey, 0, 0, lsn::kFileField, 0);
  while (ZFNEXT(kLsn, 0) != 0) {
  }
  EXPECT_EQ(zfStats(kLsn).RECORDREADS, 9);
  EXPECT_EQ(zfStats(kLsn).RECORDREREADS, 1);
  // Caching off: both read the file, and nothing is a re-read.
  zfStats(kLsn) = {};
  zf_glob.zfMaxCacheRecords = 0;
  ASSERT_EQ(lookUp(104, 1), 0);
  ASSERT_EQ(lookUp(104, 1), 0);
  EXPECT_EQ(zfStats(kLsn).CACHEHITS, 0);
  EXPECT_EQ(zfStats(kLsn).CACHEMISSES, 2);
  EXPECT_EQ(zfStats(kLsn).RECORDREADS, 2);
  EXPECT_EQ(zfStats(kLsn).RECORDREREADS, 0);
}

TEST_F(Reading, APutAfterAnotherProcessChangedTheRecordGets89AndReloads) {
  ZFCLOSETIGHTALL(0);
  leaveThread();  // the other station starts from a process that holds nothing open
  OtherStation other;
  ASSERT_NE(adoptThread(), 0);
  ASSERT_TRUE(other.started());
  ASSERT_EQ(ZFOPEN(kLsn), 0);
  series();
  ASSERT_EQ(ZFLOAD(kLsn, 103, 0, 0), 0);
  ASSERT_EQ(other.change(103, -7), 0);
  buffer().Range = 9;
  EXPECT_EQ(ZFPUT(kLsn, 103), kRecordChanged);
  EXPECT_EQ(buffer().Range, -7);  // what the other station stored
  EXPECT_EQ(zfThred(kLsn).WATCHACTIVE, 1);
  buffer().Range = 9;
  EXPECT_EQ(ZFPUT(kLsn, 103), 0);
  // With NoReload the buffer keeps the caller's change.
  ASSERT_EQ(ZFLOAD(kLsn, 104, 0, 0), 0);
  ASSERT_EQ(other.change(104, -8), 0);
  buffer().Range = 4;
  EXPECT_EQ(ZFPUT(kLsn, 104, std::nullopt, 0, 1), kRecordChanged);
  EXPECT_EQ(buffer().Range, 4);
}

TEST_F(Reading, RangesForwardAndBackWithPlaceholders) {
  series();
  store(106, 1, "aaa", 6, 0, 255);  // a reserved placeholder
  EXPECT_EQ(scan(true), "101 102 103 104 105 ");
  EXPECT_EQ(GXERRORCODE(), 0);  // the range ended, not the key
  EXPECT_EQ(buffer().RecNo, 201);  // the record that left the range is in the buffer
  EXPECT_EQ(scan(true, 1), "101 102 103 104 105 106 ");
  EXPECT_EQ(scan(false), "105 104 103 102 101 ");
  // Without a range the scan runs to the end of the key and stops with 33, unreported.
  fill(0, 2, "", 0);
  ZFSET(kLsn, lsn::CentreSiteFileSerialKey, 0, 0, 0, 0);
  EXPECT_EQ(ZFNEXT(kLsn, 0), -1);
  EXPECT_EQ(buffer().RecNo, 301);
  EXPECT_EQ(ZFNEXT(kLsn, 0), 0);
  EXPECT_EQ(GXERRORCODE(), kNoMoreRecords);
  EXPECT_TRUE(errors().empty());
}

TEST_F(Reading, FromCurrentResetAndANestedOpenMidScan) {
  series();
  // Key 3 holds all five of series "aaa" with equal values: starting from the
  // current record begins exactly at it.
  ASSERT_EQ(ZFLOAD(kLsn, 103, 1, 1), 0);
  ZFSET(kLsn, lsn::CentreSiteFileRangeKey, 0, 1, lsn::kRangeField, 0);
  ASSERT_NE(ZFNEXT(kLsn, 0), 0);
  EXPECT_EQ(buffer().RecNo, 103);
  ASSERT_NE(ZFNEXT(kLsn, 0), 0);
  EXPECT_EQ(buffer().RecNo, 104);
  // A saved position restarts the scan after (or before) that record.
  startSeriesAtSecond();
  const std::string position = ZFPOSITION(kLsn, lsn::CentreSiteFileSerialKey);
  ASSERT_FALSE(position.empty());
  ZFNEXT(kLsn, 0);
  ZFRESET(kLsn, lsn::CentreSiteFileSerialKey, 1, position, lsn::kFileField, 1);
  ASSERT_NE(ZFNEXT(kLsn, 0), 0);
  EXPECT_EQ(buffer().RecNo, 103);
  ZFRESET(kLsn, lsn::CentreSiteFileSerialKey, 2, position, lsn::kFileField, 1);
  ASSERT_NE(ZFPREVIOUS(kLsn, 0), 0);
  EXPECT_EQ(buffer().RecNo, 101);
  // An inner user opens the table mid-scan, reads elsewhere and closes: the
  // outer scan goes on after the record it had reached, with its buffer back.
  startSeriesAtSecond();
  ASSERT_EQ(ZFOPEN(kLsn), 0);
  ASSERT_EQ(ZFLOAD(kLsn, 301, 0, 0), 0);
  fill(0, 1, "bbb", 0);
  ZFSET(kLsn, lsn::CentreSiteFileSerialKey, 0, 0, lsn::kFileField, 0);
  ASSERT_NE(ZFNEXT(kLsn, 0), 0);
  EXPECT_EQ(buffer().RecNo, 201);
  ZFCLOSE(kLsn);
  EXPECT_EQ(buffer().RecNo, 102);
  ASSERT_NE(ZFNEXT(kLsn, 0), 0);
  EXPECT_EQ(buffer().RecNo, 103);
}

TEST_F(Reading, KeyValuesAgainstTheProforma) {
  series();
  fill(0, 1, "aaa", 3);
  ZFSETPROFORMA(kLsn);
  EXPECT_EQ(ZFVALIDKEY(kLsn, lsn::CentreSiteFileSerialKey, lsn::kFileField), -1);
  buffer().Serial = 4;
  EXPECT_EQ(ZFVALIDKEY(kLsn, lsn::CentreSiteFileSerialKey, lsn::kFileField), lsn::kSerialField);
  buffer().File = "bbb";
  EXPECT_EQ(ZFVALIDKEY(kLsn, lsn::CentreSiteFileSerialKey, lsn::kFileField), 0);
  ZFLOADKEY(kLsn, lsn::CentreSiteFileSerialKey, 0);
  EXPECT_EQ(buffer().File, "aaa");
  EXPECT_EQ(buffer().Serial, 3);
  // After every record sharing the first components: the highest values, then back.
  ZFCLEARKEY(kLsn, lsn::CentreSiteFileSerialKey, 1, lsn::kFileField);
  ZFSET(kLsn, lsn::CentreSiteFileSerialKey, 2, 0, 0, 0);
  ASSERT_NE(ZFPREVIOUS(kLsn, 0), 0);
  EXPECT_EQ(buffer().RecNo, 105);
  ZFCLEARKEY(kLsn, lsn::CentreSiteFileSerialKey, 2, 0);
  EXPECT_EQ(ZFKEYFIELDNAME(kLsn, -2), "RecNo");
  EXPECT_EQ(ZFKEYFIELDNAME(kLsn, lsn::kSerialField), "Serial");
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_EQ(errors()[0].cause, "zfClearKey: called with bad clear value");
}

TEST_F(Reading, DuplicatesByKind) {
  series();
  // Key 1 and key 2 are unique and tested by the file; key 3 allows duplicates.
  fill(0, 1, "aaa", 4, 0);
  EXPECT_EQ(ZFISDUPLICATE(kLsn, lsn::CentreSiteFileSerialKey, 0, 0, 0), 104);
  EXPECT_EQ(ZFISDUPLICATE(kLsn, lsn::CentreSiteFileRangeKey, 0, 0, 0), 0);
  EXPECT_EQ(ZFISDUPLICATE(kLsn, 0, 0, 0, 0), 104);
  fill(102, 1, "aaa", 9, 0);
  EXPECT_EQ(ZFISDUPLICATE(kLsn, lsn::RecNoKey, 0, 0, 0), 102);
  EXPECT_EQ(buffer().Serial, 9);  // the caller's buffer is back after the test's own open
  // The record itself, changed: only another record counts.
  ASSERT_EQ(ZFLOAD(kLsn, 104, 0, 0), 0);
  buffer().Range = 3;
  EXPECT_EQ(ZFISDUPLICATE(kLsn, 0, 1, 0, 0), 0);
  buffer().Serial = 5;
  EXPECT_EQ(ZFISDUPLICATE(kLsn, 0, 1, 0, 0), 105);
  // An automatically numbered key whose number is still 0 is passed over.
  fill(0, 1, "aaa", 0, 0);
  store(100, 1, "aaa", 0);
  fill(0, 1, "aaa", 0, 0);
  EXPECT_EQ(ZFISDUPLICATE(kLsn, lsn::CentreSiteFileSerialKey, 0, 0, 1), 0);
  EXPECT_EQ(ZFISDUPLICATE(kLsn, lsn::CentreSiteFileSerialKey, 0, 0, 0), 100);
  EXPECT_EQ(ZFISDUPLICATE(0, 1, 0, 0, 0), 0);
}

}  // namespace
}  // namespace corvane::zf_test
