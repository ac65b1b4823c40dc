// Record numbers per site with their cache, the blanks number, the boot site
// and exhausted ranges; document numbers drawn from and given back to their
// series; two station processes numbering at once without a duplicate.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "modules/as/as.h"
#include "modules/ls/ls.h"
#include "modules/tr/tr.h"
#include "modules/zf/tests/lsn_data_set.h"

namespace corvane::zf_test {
namespace {

constexpr int16_t kOrders = 95;   // a numbered table: its label names the series
constexpr int16_t kOther = 52;

class Numbers : public LsnDataSet {
 protected:
  void TearDown() override {
    ASUSESERNOHOLES(kOrders, 0, 0);
    LsnDataSet::TearDown();
  }
  // A record of the series (centre, this station's site, label of kOrders).
  static void range(int32_t recNo, int32_t serial, int32_t length, uint8_t centre = 0) {
    fill(recNo, centre, ZFLABEL(kOrders), serial, length);
    buffer().Site = TRSITE();
    ZFADDTHIS(kLsn);
    ASSERT_EQ(errorCode(), 0) << recNo;
  }
  static int32_t next(uint8_t centre = 0) {
    int32_t serial = 0;
    EXPECT_EQ(lsGetSerNo(TRSITE(), centre, kOrders, serial), 0);
    return serial;
  }
  // The series as "serial/range" in serial order.
  static std::string seriesOf(uint8_t centre = 0) {
    fill(0, centre, ZFLABEL(kOrders), 0);
    buffer().Site = TRSITE();
    ZFSET(kLsn, lsn::CentreSiteFileSerialKey, 0, 0, lsn::kFileField, 0);
    std::string seen;
    while (ZFNEXT(kLsn, 0) != 0) seen += fmt::format("{}/{} ", static_cast<int32_t>(buffer().Serial),
                                                      static_cast<int32_t>(buffer().Range));
    return seen;
  }
};

TEST_F(Numbers, RecordNumbersPerSite) {
  trSetSite(3);
  EXPECT_EQ(LSNEXTRECNO(kLsn), 300'000'001);
  EXPECT_EQ(buffer().RecNo, 300'000'001);
  store(300'000'001, 1, "aaa", 1);
  EXPECT_EQ(LSNEXTRECNO(kLsn), 300'000'002);  // from the cache, tested against the table
  // Another station used the next numbers meanwhile: the search finds its highest.
  store(300'000'003, 1, "aaa", 3);
  store(300'000'009, 1, "aaa", 9);
  EXPECT_EQ(LSNEXTRECNO(kLsn), 300'000'010);
  // The blanks number is passed over; other sites start at their first number.
  store(538'976'287, 1, "bbb", 1);
  EXPECT_EQ(LSNEXTRECNO(kLsn, 5), 538'976'289);
  EXPECT_EQ(LSNEXTRECNO(kLsn, 21), 2'121'306'001);
  EXPECT_EQ(LSNEXTRECNO(kLsn, 0), 1);
  EXPECT_TRUE(errors().empty());
  // Exhausted: the boot site's range, any site's full range, a site without one.
  store(2'147'483'647, 1, "ccc", 1);
  store(447'483'647, 1, "ddd", 1);
  struct Case {
    uint8_t site;
    std::string message;
  };
  const Case cases[] = {
      {21, "lsNextRecNo: All possible RecNo's exhausted for site 21!!"},
      {4, "lsNextRecNo: All possible RecNo's exhausted for site 4!!"},
      {22, "lsNextRecNo: All possible RecNo's exhausted for site 22!!"},
  };
  for (const Case& c : cases) {
    gxClearShownErrors();
    shown_.reset();
    buffer().RecNo = 77;
    EXPECT_EQ(LSNEXTRECNO(kLsn, c.site), 0) << int{c.site};
    EXPECT_EQ(buffer().RecNo, 0);
    ASSERT_EQ(errors().size(), 1u) << int{c.site};
    EXPECT_EQ(errors()[0].cause, c.message);
    EXPECT_EQ(errors()[0].code, -9);
  }
}

TEST_F(Numbers, DrawingFromASeries) {
  EXPECT_EQ(LSNEXTSERNO(kOrders, 0), 100'000'001);  // a new series starts at 1
  EXPECT_EQ(next(), 2);
  // A DNU range at the start: the first number comes after it.
  range(11, 1, -5, 1);
  EXPECT_EQ(LSNEXTSERNO(kOrders, 1), 101'000'006);
  EXPECT_EQ(next(1), 7);
  // The counter jumps ranges that begin where it lands.
  range(21, 10, 0, 2);
  range(22, 11, -10, 2);
  range(23, 21, 2, 2);
  EXPECT_EQ(LSNEXTSERNO(kOrders, 2), 102'000'010);
  EXPECT_EQ(next(2), 23);
  // Given-back numbers come first, lowest first, only where the table reuses them.
  range(31, 10, 0, 3);
  range(32, 4, 3, 3);
  EXPECT_EQ(LSNEXTSERNO(kOrders, 3), 103'000'010);
  ASUSESERNOHOLES(kOrders, 1, 0);
  EXPECT_EQ(LSNEXTSERNO(kOrders, 3, 1), 103'000'011);
  std::vector<int32_t> drawn;
  for (int i = 0; i < 4; ++i) drawn.push_back(LSNEXTSERNO(kOrders, 3));
  EXPECT_EQ(drawn, (std::vector<int32_t>{103'000'004, 103'000'005, 103'000'006, 103'000'012}));
  EXPECT_EQ(seriesOf(3), "13/0 ");
  // Centre 5 at site 2.
  trSetSite(2);
  range(41, 12, 0, 5);
  EXPECT_EQ(LSNEXTSERNO(kOrders, 5), 205'000'012);
  // The last serial of a series is issued once; after it the series is exhausted.
  trSetSite(1);
  range(51, 999'999, 0, 6);
  EXPECT_EQ(LSNEXTSERNO(kOrders, 6), 106'999'999);
  EXPECT_EQ(LSNEXTSERNO(kOrders, 6), 0);
  EXPECT_EQ(next(6), 1'000'000);
}

TEST_F(Numbers, GivingNumbersBack) {
  ASUSESERNOHOLES(kOrders, 1, 0);
  range(1, 10, 0);
  range(2, 5, 2);  // Spare 5 to 6
  LSUNNEXTSERNO(kOrders, 100'000'009);  // the last one issued: the counter goes back
  EXPECT_EQ(next(), 9);
  LSUNNEXTSERNO(kOrders, 100'000'009);  // the Next number itself: nothing
  LSUNNEXTSERNO(kOrders, 100'000'012);  // above the counter: never issued
  LSUNNEXTSERNO(kOrders, 100'000'005);  // a range's start
  LSUNNEXTSERNO(kOrders, 100'000'006);  // inside a range
  EXPECT_EQ(seriesOf(), "5/2 9/0 ");
  LSUNNEXTSERNO(kOrders, 100'000'007);  // right after the Spare range: it grows
  LSUNNEXTSERNO(kOrders, 100'000'004);  // right before it: a range of its own
  EXPECT_EQ(seriesOf(), "4/1 5/3 9/0 ");
  LSUNNEXTSERNO(kOrders, 100'000'015, 1);  // not to be used, above the counter
  LSUNNEXTSERNO(kOrders, 100'000'016, 1);  // right after that DNU range: it grows
  EXPECT_EQ(seriesOf(), "4/1 5/3 9/0 15/-2 ");
  // Inside a caller's transaction that aborts, a drawn number is drawn again.
  TRPREPARE("Document");
  LSPREPARESERNO();
  TRBEGIN(0);
  const int32_t drawn = LSNEXTSERNO(kOrders, 0, 1);
  EXPECT_EQ(drawn, 100'000'009);
  TRABORT(kLsn, "test abort", -2);
  EXPECT_EQ(TREND(1), -2);
  EXPECT_EQ(LSNEXTSERNO(kOrders, 0, 1), drawn);
}

TEST_F(Numbers, SettingASeriesAndItsRanges) {
  range(1, 10, 0);
  range(2, 3, 2);    // Spare 3 to 4
  range(3, 60, 5);   // Spare 60 to 64
  range(4, 20, -2);  // DNU 20 to 21
  EXPECT_EQ(lsSetSerNo(1, 0, kOrders, 50), 0);
  EXPECT_EQ(seriesOf(), "3/-2 20/-2 50/0 60/5 ");
  EXPECT_EQ(lsSetSerNo(1, 7, kOrders, 50), 0);  // a series without a Next record
  EXPECT_EQ(next(7), 50);
  EXPECT_EQ(lsSetSerNo(1, 0, kOrders, 0), kErrorRefused);
  struct Case {
    int32_t start, end;
    uint8_t usable;
    int32_t code;
    std::string message;
  };
  const Case cases[] = {
      {45, 52, 1, kErrorRefused, "lsSetSerNoRange: Range [45:52] clashes with the 'Next' number"},
      {15, 20, 0, kErrorRefused, "lsSetSerNoRange: Range [15:20] clashes with another 'DNU' range"},
      {62, 70, 1, kErrorRefused, "lsSetSerNoRange: Range [62:70] clashes with another 'Spare' range"},
      {0, 5, 1, kErrorRefused, "lsSetSerNoRange: StartNo cannot be less than 1"},
      {9, 5, 1, kErrorRefused, "lsSetSerNoRange: EndNo cannot be below StartNo"},
      {30, 39, 0, 0, ""},
      {40, 41, 1, 0, ""},
  };
  for (const Case& c : cases) {
    gxClearShownErrors();
    shown_.reset();
    EXPECT_EQ(lsSetSerNoRange(1, 0, kOrders, c.start, c.end, c.usable), c.code) << c.start;
    // A clash aborts the series' transaction, whose end shows it.
    std::string shown;
    for (const testing::ShownMessage& message : shown_.messages()) shown += message.text;
    if (c.message.empty()) EXPECT_EQ(shown, "") << c.start;
    else EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
  }
  EXPECT_EQ(seriesOf(), "3/-2 20/-2 30/-10 40/2 50/0 60/5 ");
  int32_t serial = 0;
  EXPECT_EQ(lsGetSerNo(1, 9, kOrders, serial), 0);
  EXPECT_EQ(serial, 1);  // no such series
}

TEST_F(Numbers, ANewRecordsSerialMovesOnlyWhenTaken) {
  range(1, 7, 0);
  fill(0, 0, ZFLABEL(kOrders), 3);
  zfMakeRecordThis(kLsn);
  EXPECT_EQ(buffer().Serial, 3);
  buffer().Serial = 7;
  zfMakeRecordThis(kLsn);
  EXPECT_EQ(buffer().Serial, 8);
}

// One station process: Count records added with new numbers and Count document
// numbers drawn, each in its own transaction; the numbers go to Out. The exit
// code counts the failures.
int station(const std::string& folder, uint8_t centre, int count, const std::string& out) {
  if (adoptThread() == 0) return 100;
  ZFPUTNAME(kRegistryFile, systemPath(folder + "/corvanezfr"));
  ZFPUTNAME(kLsn, systemPath(folder + "/corvanelsn") + "\\!lsn");
  ZFREMEMBERPATH(kLsn);
  tr_glob.trEnableMultiSite = 0;
  tr_glob.trMinTransactionInterval = 0;
  trSetSite(1);
  if (ZFOPEN(kLsn) != 0) return 101;
  std::ofstream numbers(out);
  int failed = 0;
  for (int i = 1; i <= count; ++i) {
    zfClearRecordThis(kLsn, 0);
    lsn::Record& record = lsnLayer().record<lsn::Record>();
    record.Centre = centre;
    record.Site = 1;
    record.File = "zzz";
    record.Serial = i;
    if (ZFADD(kLsn, 0) != 0) ++failed;
    const int32_t number = LSNEXTSERNO(kOther, 0);
    if (number == 0) ++failed;
    numbers << number << "\n";
  }
  ZFCLOSE(kLsn);
  return failed;
}

TEST_F(Numbers, TwoStationsNumberAtOnceWithoutADuplicate) {
  constexpr int kCount = 1000;
  ZFCLOSETIGHTALL(0);
  leaveThread();  // the children start from a process that holds nothing open
  pid_t children[2];
  for (int i = 0; i < 2; ++i) {
    children[i] = fork();
    if (children[i] == 0)
      _exit(station(folder_, static_cast<uint8_t>(10 + i), kCount, folder_ + "/numbers" + std::to_string(i)));
    ASSERT_GT(children[i], 0);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  ASSERT_NE(adoptThread(), 0);
  std::set<int32_t> drawn;
  for (int i = 0; i < 2; ++i) {
    std::ifstream numbers(folder_ + "/numbers" + std::to_string(i));
    for (int32_t number = 0; numbers >> number;) drawn.insert(number);
  }
  EXPECT_EQ(drawn.size(), 2u * kCount);
  EXPECT_EQ(*drawn.begin(), 100'000'001);
  EXPECT_EQ(*drawn.rbegin(), 100'000'000 + 2 * kCount);
  ASSERT_EQ(ZFOPEN(kLsn), 0);
  EXPECT_EQ(ZFRECORDS(kLsn, 0), 2 * kCount + 1);  // and the series' Next record
}

}  // namespace
}  // namespace corvane::zf_test
