// Copies of tables and whole data sets: several tables into one single-table
// file, a table's own bytes, a damaged index found and mended, and a data set
// written into a new file, refilled, checked and put in another's place.
#include <sqlite3.h>

#include <filesystem>

#include "runtime/store/tests/store_fixture.h"

namespace corvane::store_test {
namespace {

class CopiesTest : public StoreTest {
 protected:
  void fill(int count) {
    for (int i = 1; i <= count; ++i)
      ASSERT_EQ(add(record("c" + std::to_string(i), "n" + std::to_string(i), i)), kStoreOk);
  }
  // The records of tsa in the data set at Registry, or -1.
  static int64_t recordsIn(const std::string& registry) {
    std::shared_ptr<DataSet> dataSet;
    std::unique_ptr<Connection> connection;
    if (DataSet::open(registry, false, dataSet) != kStoreOk || dataSet->connect(connection) != kStoreOk) return -1;
    Table table(*connection, test_tables::tsa);
    if (table.open(OpenMode::Shared) != kStoreOk) return -1;
    return records(table, 0);
  }
  // Points an index at another column behind the store's back, so that its
  // entries no longer match the rows.
  void damageIndex(const char* index, const char* from, const char* to) {
    table_.reset();
    const std::string sql = std::string("PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = replace(sql, '") +
                            from + "', '" + to + "') WHERE name = '" + index + "'; PRAGMA writable_schema = OFF;";
    ASSERT_EQ(sqlite3_exec(connection_->db(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    connection_.reset();
    ASSERT_EQ(dataSet_->connect(connection_), kStoreOk);
  }
};

TEST_F(CopiesTest, TablesTravelTogetherIntoOneFileAndTheirBytesAreTheirOwn) {
  fill(50);
  const std::string copy = folder_ + "/copy.tps";
  const TableInfo* both[] = {&test_tables::tsa, &test_tables::tsb};
  ASSERT_EQ(exportTables(*connection_, both, copy), kStoreOk);
  std::shared_ptr<DataSet> file;
  std::unique_ptr<Connection> reader;
  ASSERT_EQ(DataSet::openFile(copy, false, file), kStoreOk);
  ASSERT_EQ(file->connect(reader), kStoreOk);
  EXPECT_EQ(reader->checkLayout(test_tables::tsa), kStoreOk);
  EXPECT_EQ(reader->checkLayout(test_tables::tsb), kStoreOk);
  Table copied(*reader, test_tables::tsa);
  ASSERT_EQ(copied.open(OpenMode::Shared), kStoreOk);
  EXPECT_EQ(records(copied, 0), 50);

  const int64_t full = tableBytes(*connection_, test_tables::tsa);
  const int64_t empty = tableBytes(*connection_, test_tables::tsb);
  EXPECT_GT(full, empty);
  EXPECT_GT(empty, 0);  // a table and its indexes take a page each, even empty

  ASSERT_EQ(connection_->begin(1000), kStoreOk);
  EXPECT_EQ(exportTables(*connection_, both, copy), kAccessDenied);
  EXPECT_EQ(copyDatabase(*connection_, folder_ + "/whole.sqlite"), kAccessDenied);
  connection_->rollback();
}

TEST_F(CopiesTest, AWrongIndexIsFoundAndRebuilt) {
  fill(20);
  damageIndex("tsa:QtyKey", "\"Qty\"", "\"Rank\"");
  EXPECT_EQ(connection_->checkTable(test_tables::tsa), kKeysNeedRebuild);
  EXPECT_EQ(checkDatabase(dataSet_->databasePath()), kKeysNeedRebuild);
  EXPECT_EQ(connection_->reindexTable(test_tables::tsa, tsa::QtyKey), kStoreOk);
  EXPECT_EQ(connection_->checkTable(test_tables::tsa), kStoreOk);
  EXPECT_EQ(checkDatabase(dataSet_->databasePath()), kStoreOk);
  EXPECT_EQ(checkDatabase(folder_ + "/none.sqlite"), kFileNotFound);
}

TEST_F(CopiesTest, ADataSetCopyReplacesAnotherOnlyWhenNobodyUsesIt) {
  fill(30);
  const std::string target = folder_ + "/training";
  std::filesystem::create_directory(target);
  {
    std::shared_ptr<DataSet> old;
    std::unique_ptr<Connection> connection;
    ASSERT_EQ(DataSet::open(target + "/corvanezfr", true, old), kStoreOk);
    ASSERT_EQ(old->connect(connection), kStoreOk);
    ASSERT_EQ(connection->createTable(test_tables::tsa), kStoreOk);
  }
  const std::string copy = target + "/corvanezfr.sqlite-copy";
  ASSERT_EQ(copyDatabase(*connection_, copy), kStoreOk);
  EXPECT_EQ(checkDatabase(copy), kStoreOk);

  // No data set to refill from: tsa starts empty; a table the copy lacks is passed over.
  const std::string_view labels[] = {"tsa", "missing"};
  ASSERT_EQ(refillTables(copy, labels, ""), kStoreOk);

  {
    // While a station uses the target, it stays as it is.
    std::shared_ptr<DataSet> used;
    std::unique_ptr<Connection> user;
    ASSERT_EQ(DataSet::open(target + "/corvanezfr", false, used), kStoreOk);
    ASSERT_EQ(used->connect(user), kStoreOk);
    EXPECT_EQ(replaceDatabase(target + "/corvanezfr", copy), kAccessDenied);
    EXPECT_TRUE(std::filesystem::exists(copy));
  }
  EXPECT_EQ(recordsIn(target + "/corvanezfr"), 0);
  ASSERT_EQ(replaceDatabase(target + "/corvanezfr", copy), kStoreOk);
  EXPECT_FALSE(std::filesystem::exists(copy));
  EXPECT_EQ(recordsIn(target + "/corvanezfr"), 0);  // emptied by the refill
  EXPECT_EQ(checkDatabase(target + "/corvanezfr.sqlite"), kStoreOk);
  EXPECT_EQ(recordsIn(registry_), 30);
}

}  // namespace
}  // namespace corvane::store_test
