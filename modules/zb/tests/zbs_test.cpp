// The header table's declaration.
#include <gtest/gtest.h>

#include "modules/zb/tables/zbs.h"

namespace corvane {
namespace {

TEST(ZbsTable, FieldsAfterRecNoAreNumberedInRecordOrder) {
  const TableInfo& table = zbs::table;
  EXPECT_EQ(table.fileNo, 133);
  EXPECT_EQ(table.recordSize(), 79u);
  EXPECT_EQ(table.fields()[0].number, 0);
  EXPECT_EQ(table.fieldByNumber(1)->name, "ActiveSet");
  EXPECT_EQ(table.fieldByNumber(12)->name, "VersionDate");
  EXPECT_EQ(table.fieldByNumber(13), nullptr);
  ASSERT_EQ(table.keyCount(), 1);
  EXPECT_EQ(table.key(zbs::RecNoKey).kind, 3);
  EXPECT_TRUE(table.key(zbs::RecNoKey).optional());
  zbs::Record record{};
  record.RecNo = 2;
  EXPECT_EQ(table.details.recordName(RecordRef(table, &record), 0), "2");
  EXPECT_EQ(table.details.holders.size(), 4u);
}

}  // namespace
}  // namespace corvane
