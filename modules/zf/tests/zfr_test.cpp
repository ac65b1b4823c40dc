// The registry table's declaration: the layout, sizes, numbering and keys as
// the file system relies on them.
#include <gtest/gtest.h>

#include "modules/zf/tables/zfr.h"

namespace corvane {
namespace {

TEST(ZfrTable, LayoutSizesAndNumbers) {
  const TableInfo& table = zfr::table;
  EXPECT_EQ(table.fileNo, 135);
  EXPECT_EQ(table.recordSize(), 849u);
  EXPECT_EQ(table.cacheEntrySize(), 863u);
  EXPECT_EQ(table.positionLength(), 40u);
  struct Row {
    std::string_view name;
    uint32_t offset;
    int16_t number;
    int16_t logicalType;
  };
  const Row rows[] = {{"RecNo", 0, 0, 0},          {"WriteDope", 4, 0, 0},       {"WriteSite", 16, 0, 0},
                      {"Site", 17, 1, 46},         {"Station", 18, 2, 54},       {"File", 50, 3, 54},
                      {"MoveInstance", 53, 4, 46}, {"MoveDate", 57, 5, 46},      {"MoveTime", 61, 6, 46},
                      {"MoveUser", 65, 7, 54},     {"Path", 73, 8, 54},          {"PreviousPath", 329, 9, 54},
                      {"BackupPath", 585, 10, 54}, {"BackupDate", 841, 11, 46},  {"BackupTime", 845, 12, 46}};
  ASSERT_EQ(table.fields().size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(table.fields()[i].name, rows[i].name);
    EXPECT_EQ(table.fields()[i].offset, rows[i].offset);
    EXPECT_EQ(table.fields()[i].number, rows[i].number);
    EXPECT_EQ(table.fields()[i].logicalType, rows[i].logicalType);
  }
  EXPECT_EQ(table.fieldIndex("backuppath"), 12);
  EXPECT_EQ(table.fieldByNumber(13), nullptr);
}

TEST(ZfrTable, KeysKindsAndLengths) {
  const TableInfo& table = zfr::table;
  ASSERT_EQ(table.keyCount(), 3);
  const int kinds[] = {3, 3, 2};
  const uint32_t lengths[] = {4, 36, 8};
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(table.key(k).kind, kinds[k - 1]);
    EXPECT_EQ(table.keyLength(k), lengths[k - 1]);
    EXPECT_TRUE(table.key(k).caseBlind());
  }
  EXPECT_EQ(table.key(zfr::SiteStationFileKey).name, "SiteStationFileKey");
}

TEST(ZfrTable, RecordNameAndClearKeepingKeys) {
  zfr::Record record{};
  record.Site = 1;
  record.Station = " PC1";
  record.File = "mch";
  record.BackupDate = 80000;
  record.Path = "data\\x";
  const RecordRef ref(zfr::table, &record);
  EXPECT_EQ(zfr::table.details.recordName(ref, 0), "1,PC1,mch");
  ref.clear(true);
  EXPECT_EQ(record.BackupDate, 80000);
  EXPECT_EQ(record.File, "mch");
  EXPECT_TRUE(record.Path.empty());
}

}  // namespace
}  // namespace corvane
