// An upgrade of lsn: records carried over take their table's current label or
// are dropped when the table is gone, and the purge after all tables rewrites
// and deletes the stored series the same way.
#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "modules/ls/ls.h"
#include "modules/zf/tests/lsn_data_set.h"
#include "modules/zu/zu.h"

namespace corvane::zf_test {
namespace {

constexpr int16_t kRenamed = 95;  // "old" in the version upgraded from
constexpr int16_t kKept = 52;
constexpr std::string_view kOldLabel = "old";
constexpr std::string_view kGone = "zzz";  // no table's label in either version
constexpr int16_t kStagePutBefore = 16;

class Upgrade : public LsnDataSet {
 protected:
  void SetUp() override {
    LsnDataSet::SetUp();
    std::string labels;
    for (int16_t file = 1; file <= kLastTable; ++file) labels += file == kRenamed ? std::string(kOldLabel) : ZFLABEL(file);
    zuSetPreviousLabels(labels);
    ASSERT_EQ(ZFNUMBER(kOldLabel), 0);
    ASSERT_EQ(ZFNUMBER(kGone), 0);
  }
  void TearDown() override {
    zuSetPreviousLabels({});
    LsnDataSet::TearDown();
  }
  // Every record as "RecNo:label" in RecNo order.
  static std::string contents() {
    zfClearRecordThis(kLsn, 0);
    ZFSET(kLsn, lsn::RecNoKey, 0, 0, 0, 0);
    std::string seen;
    while (ZFNEXT(kLsn, 0) != 0) seen += fmt::format("{}:{} ", static_cast<int32_t>(buffer().RecNo), buffer().File.clipped());
    return seen;
  }
};

TEST_F(Upgrade, EachRecordCarriedOverTakesItsTablesCurrentLabel) {
  struct Case {
    uint8_t op;
    int16_t file;
    std::string label, after;
    uint8_t reply;
  };
  const Case cases[] = {
      {3, kLsn, std::string(kOldLabel), ZFLABEL(kRenamed), 2},
      {3, kLsn, ZFLABEL(kKept), ZFLABEL(kKept), 2},
      {3, kLsn, std::string(kGone), "", 3},
      {3, kLsn, ZFLABEL(kRenamed), "", 3},  // the new label named no table before
      {3, -5, std::string(kOldLabel), std::string(kOldLabel), 2},  // an older layout's id: not lsn's
      {4, kLsn, std::string(kGone), std::string(kGone), 2},        // other steps leave the record
  };
  for (const Case& c : cases) {
    fill(0, 1, c.label, 1);
    uint8_t reply = 2;
    LSUPGRADE(c.op, c.file, reply);
    EXPECT_EQ(reply, c.reply) << c.label;
    EXPECT_EQ(buffer().File.clipped(), c.after) << c.label;
  }
}

TEST_F(Upgrade, ThePurgeRewritesRelabelledSeriesAndDeletesThoseOfGoneTables) {
  store(1, 0, kOldLabel, 1);
  store(2, 0, kGone, 1);
  store(3, 0, ZFLABEL(kKept), 5);
  store(4, 1, kGone, 7, 3);
  store(5, 2, kOldLabel, 9, -2);
  uint8_t reply = 2;
  LSUPGRADE(6, 0, reply);
  EXPECT_EQ(reply, 2);
  const std::string renamed = ZFLABEL(kRenamed);
  EXPECT_EQ(contents(), fmt::format("1:{} 3:{} 5:{} ", renamed, ZFLABEL(kKept), renamed));
  EXPECT_EQ(zfStats(kLsn).RECORDDELETES, 2);
  EXPECT_TRUE(errors().empty());
}

TEST_F(Upgrade, AFailedRewriteStopsThePurgeAndKeepsWhatWasDone) {
  store(1, 0, kGone, 1);
  store(2, 1, kOldLabel, 1);
  store(3, 2, kGone, 1);
  owner_.replies[kStagePutBefore] = 77;
  uint8_t reply = 2;
  LSUPGRADE(6, 0, reply);
  EXPECT_EQ(reply, 1);
  EXPECT_EQ(contents(), fmt::format("2:{} 3:{} ", kOldLabel, kGone));
  EXPECT_EQ(TRCOMMITTED(0), 0);
}

}  // namespace
}  // namespace corvane::zf_test
