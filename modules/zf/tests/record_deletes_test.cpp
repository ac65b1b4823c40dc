// Deleting records with their holders: children first, clearable links blanked,
// forbidding holders refusing the delete, purges, un-reserving, whole-table
// purges and the clean-up of reserved placeholders.
#include <gtest/gtest.h>

#include <algorithm>

#include "modules/zf/tests/relations_data_set.h"

namespace corvane::zf_test {
namespace {

using Heard = LinkedTables::Heard;

class RecordDeletes : public RelationsDataSet {
 protected:
  // The stages heard, of one kind, in order.
  std::vector<Heard> heardOf(int16_t stage) const {
    std::vector<Heard> found;
    std::copy_if(tables_.heard.begin(), tables_.heard.end(), std::back_inserter(found),
                 [&](const Heard& h) { return h.stage == stage; });
    return found;
  }
  static int32_t loadAndDelete(int16_t file, int32_t recNo) {
    EXPECT_EQ(ZFLOAD(file, recNo, 0, 0), 0);
    return ZFDELETE(file, recNo);
  }
  static std::string blankKind(int32_t recNo) {
    ZFPUTRECNO(kAddresses, recNo);
    EXPECT_EQ(ZFGET(kAddresses, 1, 1, 1), 0);
    return std::string(LinkedTables::layer(kAddresses).record<rln::Record>().Kind.clipped());
  }
};

TEST_F(RecordDeletes, ChildrenGoFirstAndClearableLinksAreBlanked) {
  header(1);
  header(2);
  holder(kLines, 10, 1);
  holder(kLines, 11, 1);
  holder(kSubLines, 100, 10);
  holder(kSubLines, 101, 10);
  holder(kAddresses, 200, 1, "csh");
  holder(kAddresses, 201, 11, "csl");
  holder(kAddresses, 202, 2, "csh");
  holder(kAddresses, 203, 1, "csl");  // another table's record 1

  ASSERT_EQ(loadAndDelete(kHeaders, 1), 0);

  EXPECT_EQ(heardOf(kStageBeforeDelete),
            (std::vector<Heard>{{kSubLines, 100, kStageBeforeDelete},
                                {kSubLines, 101, kStageBeforeDelete},
                                {kLines, 10, kStageBeforeDelete},
                                {kLines, 11, kStageBeforeDelete},
                                {kHeaders, 1, kStageBeforeDelete}}));
  // Before the work, each table it touches was prepared once, in file-number order.
  std::vector<std::pair<int16_t, int16_t>> prepared;
  for (const Heard& h : tables_.heard) {
    if (h.stage != kStagePreparePut && h.stage != kStagePrepareDelete) break;
    prepared.emplace_back(h.file, h.stage);
  }
  EXPECT_EQ(prepared, (std::vector<std::pair<int16_t, int16_t>>{{kAddresses, kStagePreparePut},
                                                                 {kSubLines, kStagePrepareDelete},
                                                                 {kHeaders, kStagePrepareDelete},
                                                                 {kLines, kStagePrepareDelete}}));
  EXPECT_EQ(remaining(kHeaders), 1);
  EXPECT_EQ(remaining(kLines), 0);
  EXPECT_EQ(remaining(kSubLines), 0);
  // The addresses of the header and of its line lost their link; the others kept theirs.
  EXPECT_EQ(donorOf(kAddresses, 200), 0);
  EXPECT_EQ(blankKind(200), "");
  EXPECT_EQ(donorOf(kAddresses, 201), 0);
  EXPECT_EQ(donorOf(kAddresses, 202), 2);
  EXPECT_EQ(donorOf(kAddresses, 203), 1);
  EXPECT_EQ(blankKind(203), "csl");
  EXPECT_EQ(zfStats(kHeaders).RECORDDELETES, 1);
}

TEST_F(RecordDeletes, MatesThatAreEachOthersChildrenGoOnce) {
  holder(kMates, 400, 401);
  holder(kMates, 401, 400);
  holder(kMates, 402, 0);
  ASSERT_EQ(loadAndDelete(kMates, 400), 0);
  EXPECT_EQ(heardOf(kStageBeforeDelete),
            (std::vector<Heard>{{kMates, 401, kStageBeforeDelete}, {kMates, 400, kStageBeforeDelete}}));
  EXPECT_EQ(remaining(kMates), 1);
}

TEST_F(RecordDeletes, PinsRefuseTheDeleteAndAPurgeTakesThem) {
  header(2);
  holder(kLines, 12, 2);
  holder(kPins, 301, 2);
  holder(kPins, 300, 2);
  holder(kAddresses, 210, 2, "csh");
  shown_.reset();

  EXPECT_EQ(loadAndDelete(kHeaders, 2), kErrorRelationsExist);
  EXPECT_TRUE(exists(kHeaders, 2));
  EXPECT_TRUE(exists(kLines, 12));
  EXPECT_EQ(donorOf(kAddresses, 210), 2);
  const auto shown = shown_.messages();
  ASSERT_FALSE(shown.empty());
  const std::string& text = shown.back().text;
  EXPECT_NE(text.find("Cannot delete " + ZFDESCRIBE("15", 2, 0) + ".\nDonor " + ZFDESCRIBE("15", 2, 0) +
                      " key is held by at least 2 non-child records.\nFirst is " + ZFDESCRIBE("17", 300, 0)),
            std::string::npos)
      << text;
  EXPECT_TRUE(heardOf(kStageBeforeDelete).empty());

  ASSERT_EQ(ZFLOAD(kHeaders, 2, 0, 0), 0);
  ASSERT_EQ(ZFPURGE(kHeaders, 2), 0);
  EXPECT_EQ(remaining(kHeaders), 0);
  EXPECT_EQ(remaining(kLines), 0);
  EXPECT_EQ(remaining(kPins), 0);
  EXPECT_EQ(donorOf(kAddresses, 210), 0);  // cleared, not purged
}

TEST_F(RecordDeletes, ARecordDeletedMeanwhileGoesWithoutItsOwnersStages) {
  header(5);
  ASSERT_EQ(ZFLOAD(kHeaders, 5, 0, 0), 0);
  // Another station deletes it under the loaded buffer.
  ZFPUSH(kHeaders, 0);
  ZFPUTRECNO(kHeaders, 5);
  ZFGETTHIS(kHeaders, 1);
  zfDeleteThis(kHeaders);
  ASSERT_EQ(errorCode(), 0);
  ZFPOP(kHeaders, 0);
  zfCacheDrop(kHeaders);

  EXPECT_EQ(ZFDELETE(kHeaders, 5), 0);
  EXPECT_TRUE(heardOf(kStageBeforeDelete).empty());
  EXPECT_TRUE(heardOf(kStageAfterDelete).empty());
  EXPECT_EQ(ZFDELETERECNO(kHeaders, 5), 0);  // missing already
}

TEST_F(RecordDeletes, UnreserveSendsItsOwnStagesAndRefusesRecordZero) {
  ZFCLEARRECORD(kHeaders);
  ASSERT_EQ(ZFRESERVE(kHeaders, 1), 0);
  const int32_t recNo = ZFGETRECNO(kHeaders);
  holder(kLines, 20, recNo);
  ASSERT_EQ(ZFLOAD(kHeaders, recNo, 0, 0), 0);
  tables_.heard.clear();
  ASSERT_EQ(ZFUNRESERVE(kHeaders, recNo), 0);
  std::vector<int16_t> stages;
  for (const Heard& h : tables_.heard) stages.push_back(h.stage);
  EXPECT_EQ(stages, (std::vector<int16_t>{kStagePrepareUnreserve, kStagePrepareUnreserve,  // csh, csl
                                          kStageBeforeUnreserveDelete, kStageAfterUnreserveDelete,
                                          kStageBeforeUnreserveDelete, kStageAfterUnreserveDelete}));
  EXPECT_EQ(tables_.heard[2].file, kLines);
  EXPECT_FALSE(exists(kHeaders, recNo));
  EXPECT_FALSE(exists(kLines, 20));

  ZFCLEARRECORD(kHeaders);
  EXPECT_EQ(ZFUNRESERVE(kHeaders, 0), kErrorBadRecNo);
}

TEST_F(RecordDeletes, DeletingRecordZeroPreparesEveryTableThatCouldHoldLinks) {
  header(1);
  holder(kLines, 10, 1);
  ZFCLEARRECORD(kHeaders);
  ASSERT_EQ(ZFDELETE(kHeaders, 0), 0);
  std::vector<int16_t> prepared;
  for (const Heard& h : tables_.heard) {
    EXPECT_EQ(h.stage, kStagePrepareDelete);
    prepared.push_back(h.file);
  }
  EXPECT_EQ(prepared, (std::vector<int16_t>{kAddresses, kSubLines, kHeaders, kLines, kPins, kValues}));
  EXPECT_TRUE(exists(kHeaders, 1));
  EXPECT_TRUE(exists(kLines, 10));
}

TEST_F(RecordDeletes, APurgeOfTheTableAbortedHalfWayLeavesEachHeaderWhole) {
  for (int32_t h = 1; h <= 3; ++h) {
    header(h);
    holder(kLines, 10 * h, h);
    holder(kLines, 10 * h + 1, h);
  }
  tables_.refuseDelete = {kHeaders, 2};
  for (int16_t file : kTables) ZFCLOSE(file);  // the purge opens the table alone
  EXPECT_EQ(ZFPURGEFILE(kHeaders), kErrorRefused);
  EXPECT_FALSE(exists(kHeaders, 1));
  EXPECT_FALSE(exists(kLines, 10));
  // The aborted purge's lines, deleted before its header refused, are back.
  EXPECT_TRUE(exists(kHeaders, 2));
  EXPECT_TRUE(exists(kLines, 20));
  EXPECT_TRUE(exists(kLines, 21));
  EXPECT_TRUE(exists(kHeaders, 3));
  EXPECT_TRUE(exists(kLines, 31));
}

TEST_F(RecordDeletes, CleanFileDeletesReservedHeadersWithTheirLines) {
  header(1);
  header(2, "reserved", 255);
  header(3, "reserved", 255);
  holder(kLines, 20, 2);
  holder(kLines, 21, 2);
  holder(kLines, 10, 1);
  EXPECT_EQ(ZFCLEANFILE(kHeaders), 0);
  EXPECT_TRUE(exists(kHeaders, 1));
  EXPECT_FALSE(exists(kHeaders, 2));
  EXPECT_FALSE(exists(kHeaders, 3));
  EXPECT_EQ(remaining(kLines), 1);
  EXPECT_TRUE(exists(kLines, 10));
}

TEST_F(RecordDeletes, APurgeOfTheTablePassesOverReservedPlaceholders) {
  header(2, "reserved", 255);
  ZFCLOSE(kHeaders);
  EXPECT_EQ(ZFPURGEFILE(kHeaders), 0);
  EXPECT_TRUE(exists(kHeaders, 2));
}

}  // namespace
}  // namespace corvane::zf_test
