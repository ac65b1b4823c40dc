// The store's operations for the file system: forgetting the current record,
// duplicate checks, the last record of a range, counting, savepoints, one key
// rebuilt, record pointers past 32 bits, writes of changed fields only,
// the driver's error text, single-table files, and file locks and the lock
// file between processes.
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "runtime/core/last_error.h"
#include "runtime/store/tests/store_fixture.h"

namespace corvane::store_test {
namespace {

using test_tables::tsa;
using test_tables::tsb;

TEST_F(StoreTest, DuplicateCheckTestsTheBufferAgainstOtherRecordsWithoutWriting) {
  ASSERT_EQ(add(record("a", "alpha", 1)), kStoreOk);
  ASSERT_EQ(add(record("b", "beta", 2)), kStoreOk);
  tsa::Record buffer = record("a");
  const RecordRef ref(test_tables::tsa, &buffer);
  ASSERT_EQ(table_->get(tsa::CodeKey, ref), kStoreOk);

  struct Case {
    const char* what;
    const char* code;
    const char* name;
    int32_t qty;
    bool forget;
    int key;
    int32_t answer;
  };
  const Case cases[] = {
      {"the current record itself", "a", "alpha", 1, false, 0, kStoreOk},
      {"its code changed to another's, without case", "B", "alpha", 1, false, 0, kDuplicateKey},
      {"after get 0 the buffer is a new record", "a", "alpha", 1, true, 0, kDuplicateKey},
      {"a new code", "c", "alpha", 1, true, 0, kStoreOk},
      {"key 0 leaves out keys that admit duplicates", "c", "BETA", 2, true, 0, kStoreOk},
      {"a named key is checked whatever its kind", "c", "BETA", 2, true, tsa::NameKey, kDuplicateKey},
      {"a record left out of an optional key", "c", "", 0, true, tsa::NameKey, kStoreOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    buffer = record("a");
    ASSERT_EQ(table_->get(tsa::CodeKey, ref), kStoreOk);
    if (c.forget) table_->forgetCurrent();
    buffer = record(c.code, c.name, c.qty);
    EXPECT_EQ(table_->duplicateCheck(c.key, ref), c.answer);
  }
  EXPECT_EQ(records(*table_, 0), 2);
  // Get 0 leaves no current record to write over.
  EXPECT_EQ(table_->currentPointer(), 0);
  EXPECT_EQ(table_->put(ref), kNoMoreRecords);
}

TEST_F(StoreTest, LastInRangeFindsTheNextFreeNumberAndMovesNothing) {
  Table numbered(*connection_, test_tables::tsb);
  ASSERT_EQ(numbered.open(OpenMode::Shared), kStoreOk);
  for (const auto& [parent, sequence] : {std::pair{1, 1}, {1, 5}, {1, 2}, {2, 1}}) {
    tsb::Record record{};
    record.Parent = parent;
    record.Sequence = sequence;
    ASSERT_EQ(numbered.add(RecordRef(test_tables::tsb, &record)), kStoreOk);
  }
  tsb::Record buffer{}, last{};
  const RecordRef ref(test_tables::tsb, &buffer), lastRef(test_tables::tsb, &last);
  numbered.setKey(tsb::ParentKey, ref);
  ASSERT_EQ(numbered.next(ref), kStoreOk);  // 1, 1
  const int64_t current = numbered.currentPointer();

  tsb::Record values{};
  values.Parent = 1;
  ASSERT_EQ(numbered.lastInRange(tsb::ParentKey, 1, RecordRef(test_tables::tsb, &values), lastRef), kStoreOk);
  EXPECT_EQ(last.Sequence, 5);
  values.Parent = 3;
  EXPECT_EQ(numbered.lastInRange(tsb::ParentKey, 1, RecordRef(test_tables::tsb, &values), lastRef), kRecordNotFound);
  ASSERT_EQ(numbered.lastInRange(tsb::ParentKey, 0, RecordRef(test_tables::tsb, &values), lastRef), kStoreOk);
  EXPECT_EQ(last.Parent, 2);
  EXPECT_EQ(numbered.lastInRange(tsb::ParentKey + 1, 0, ref, lastRef), kInvalidDeclaration);

  EXPECT_EQ(numbered.currentPointer(), current);
  ASSERT_EQ(numbered.next(ref), kStoreOk);
  EXPECT_EQ(buffer.Sequence, 2);  // the sequence went on where it was
}

TEST_F(StoreTest, CountAnswersACode) {
  ASSERT_EQ(add(record("n", "name", 1)), kStoreOk);
  int64_t count = -1;
  EXPECT_EQ(table_->count(tsa::NameKey, count), kStoreOk);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(table_->count(tsa::AmountKey + 1, count), kInvalidDeclaration);
  EXPECT_EQ(count, 0);
  table_->close();
  EXPECT_EQ(table_->count(0, count), kFileNotOpen);
  EXPECT_EQ(errorCode(), kFileNotOpen);
}

TEST_F(StoreTest, SavepointsUndoWhatCameAfterThem) {
  EXPECT_EQ(connection_->savepoint(), kDriverError);  // only inside a transaction
  ASSERT_EQ(connection_->begin(1000), kStoreOk);
  ASSERT_EQ(add(record("kept")), kStoreOk);
  ASSERT_EQ(connection_->savepoint(), kStoreOk);
  ASSERT_EQ(add(record("undone1")), kStoreOk);
  ASSERT_EQ(connection_->savepoint(), kStoreOk);
  ASSERT_EQ(add(record("undone2")), kStoreOk);
  EXPECT_EQ(connection_->savepoints(), 2);
  ASSERT_EQ(connection_->releaseSavepoint(), kStoreOk);  // undone2 now belongs to the first
  tsa::Record start{};
  table_->setKey(tsa::CodeKey, RecordRef(test_tables::tsa, &start));
  EXPECT_EQ(walk(), "kept undone1 undone2 ");
  ASSERT_EQ(connection_->rollbackToSavepoint(), kStoreOk);
  EXPECT_EQ(connection_->savepoints(), 0);
  EXPECT_EQ(connection_->rollbackToSavepoint(), kDriverError);
  EXPECT_TRUE(connection_->inTransaction());
  ASSERT_EQ(add(record("after")), kStoreOk);
  ASSERT_EQ(connection_->commit(), kStoreOk);
  table_->setKey(tsa::CodeKey, RecordRef(test_tables::tsa, &start));
  EXPECT_EQ(walk(), "after kept ");
}

TEST_F(StoreTest, OneKeyIsRebuiltAlone) {
  ASSERT_EQ(add(record("r", "name", 1)), kStoreOk);
  EXPECT_EQ(connection_->reindexTable(test_tables::tsa, tsa::NameKey), kStoreOk);
  EXPECT_EQ(connection_->reindexTable(test_tables::tsa), kStoreOk);
  EXPECT_EQ(connection_->reindexTable(test_tables::tsa, tsa::AmountKey + 1), kInvalidDeclaration);
  EXPECT_EQ(connection_->checkTable(test_tables::tsa), kStoreOk);
}

TEST_F(StoreTest, RecordPointersPast32BitsAreReadButHaveNoPosition) {
  ASSERT_EQ(add(record("low", "", 1)), kStoreOk);
  const int64_t low = table_->currentPointer();
  ASSERT_EQ(sqlite3_exec(connection_->db(), "UPDATE sqlite_sequence SET seq = 5000000000 WHERE name = 'tsa'", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  ASSERT_EQ(add(record("high", "", 2)), kStoreOk);
  EXPECT_EQ(table_->currentPointer(), 5000000001);

  tsa::Record buffer{};
  const RecordRef ref(test_tables::tsa, &buffer);
  ASSERT_EQ(table_->getByPointer(5000000001, ref), kStoreOk);
  EXPECT_EQ(buffer.Code, "high");
  EXPECT_EQ(table_->position(tsa::QtyKey), "");
  EXPECT_EQ(errorCode(), kDriverError);
  EXPECT_EQ(errorDriverText(), "tsa=record pointer 5000000001 does not fit a position");

  // Below 32 bits positions work as ever, and key order passes the high record.
  ASSERT_EQ(table_->getByPointer(low, ref), kStoreOk);
  const std::string at = table_->position(tsa::QtyKey);
  ASSERT_EQ(at.size(), test_tables::tsa.positionLength());
  ASSERT_EQ(table_->reset(tsa::QtyKey, at), kStoreOk);
  EXPECT_EQ(walk(*table_, true, 3), "low high ");
}

TEST_F(StoreTest, APutWritesOnlyTheFieldsThatChanged) {
  tsa::Memos memos{};
  memos.Notes = "first note";
  tsa::Record in = record("p", "name", 1);
  ASSERT_EQ(table_->add(RecordRef(test_tables::tsa, &in, &memos)), kStoreOk);

  // Another connection changes the name while this one, not watching, changes the quantity.
  std::unique_ptr<Connection> other;
  ASSERT_EQ(dataSet_->connect(other), kStoreOk);
  Table otherTable(*other, test_tables::tsa);
  ASSERT_EQ(otherTable.open(OpenMode::Shared), kStoreOk);
  tsa::Record mine = record("p"), theirs = record("p");
  tsa::Memos myMemos{};
  const RecordRef myRef(test_tables::tsa, &mine, &myMemos), theirRef(test_tables::tsa, &theirs);
  ASSERT_EQ(table_->get(tsa::CodeKey, myRef), kStoreOk);
  ASSERT_EQ(otherTable.get(tsa::CodeKey, theirRef), kStoreOk);
  theirs.Name = "changed";
  ASSERT_EQ(otherTable.put(theirRef), kStoreOk);
  mine.Qty = 7;
  ASSERT_EQ(table_->put(myRef), kStoreOk);

  tsa::Record out = record("p");
  tsa::Memos outMemos{};
  const RecordRef outRef(test_tables::tsa, &out, &outMemos);
  ASSERT_EQ(otherTable.get(tsa::CodeKey, outRef), kStoreOk);
  EXPECT_EQ(out.Name, "changed");
  EXPECT_EQ(out.Qty, 7);
  EXPECT_EQ(outMemos.Notes, "first note");

  // A changed key field moves the record in its keys, folded shadow included; a changed memo is written.
  mine.Code = "Renamed";
  myMemos.Notes = "second note";
  ASSERT_EQ(table_->put(myRef), kStoreOk);
  out = record("RENAMED");
  ASSERT_EQ(otherTable.get(tsa::CodeKey, outRef), kStoreOk);
  EXPECT_EQ(outMemos.Notes, "second note");
  EXPECT_EQ(out.Code, "Renamed");
  EXPECT_EQ(connection_->checkTable(test_tables::tsa), kStoreOk);
  // A put with nothing changed still counts as a write for a watcher.
  otherTable.watch();
  ASSERT_EQ(otherTable.get(tsa::CodeKey, outRef), kStoreOk);
  ASSERT_EQ(table_->put(myRef), kStoreOk);
  EXPECT_EQ(otherTable.put(outRef), kRecordChanged);
}

TEST_F(StoreTest, FailuresLeaveTheirCodeAndTheDriversTextInTheLastErrorRegister) {
  ASSERT_EQ(add(record("e")), kStoreOk);
  EXPECT_EQ(errorCode(), kStoreOk);
  EXPECT_EQ(add(record("E")), kDuplicateKey);
  EXPECT_EQ(errorCode(), kDuplicateKey);
  EXPECT_EQ(errorDriverText().rfind("tsa=UNIQUE constraint failed", 0), 0u) << errorDriverText();
  EXPECT_EQ(errorDriverCode(), std::to_string(SQLITE_CONSTRAINT_UNIQUE));
  EXPECT_EQ(connection_->lastText(), errorDriverText());

  // The store's own answers carry no driver text; success clears the register.
  tsa::Record missing = record("none");
  EXPECT_EQ(table_->get(tsa::CodeKey, RecordRef(test_tables::tsa, &missing)), kRecordNotFound);
  EXPECT_EQ(errorCode(), kRecordNotFound);
  EXPECT_TRUE(errorDriverText().empty());
  missing = record("e");
  EXPECT_EQ(table_->get(tsa::CodeKey, RecordRef(test_tables::tsa, &missing)), kStoreOk);
  EXPECT_EQ(errorCode(), kStoreOk);
}

TEST_F(StoreTest, EmptyUnderASharedOpenNeedsATransaction) {
  ASSERT_EQ(add(record("x")), kStoreOk);
  EXPECT_EQ(table_->empty(), kAccessDenied);
  ASSERT_EQ(connection_->begin(1000), kStoreOk);
  EXPECT_EQ(table_->empty(), kStoreOk);
  ASSERT_EQ(connection_->rollback(), kStoreOk);
  EXPECT_EQ(records(*table_, 0), 1);
  ASSERT_EQ(connection_->begin(1000), kStoreOk);
  EXPECT_EQ(table_->empty(), kStoreOk);
  ASSERT_EQ(connection_->commit(), kStoreOk);
  EXPECT_EQ(records(*table_, 0), 0);
}

TEST_F(StoreTest, ASingleTableFileOpensWithoutALockFile) {
  for (int i = 0; i < 3; ++i) ASSERT_EQ(add(record("s" + std::to_string(i), "n", i)), kStoreOk);
  const std::string copies = folder_ + "/backup";
  std::filesystem::create_directory(copies);
  const std::string copy = copies + "/corvanetsa.001";
  ASSERT_EQ(connection_->exportTable(test_tables::tsa, copy), kStoreOk);

  std::shared_ptr<DataSet> file;
  EXPECT_EQ(DataSet::openFile(copies + "/missing", false, file), kFileNotFound);
  EXPECT_EQ(DataSet::openFile(folder_ + "/no-folder/x", true, file), kPathNotFound);
  ASSERT_EQ(DataSet::openFile(copy, false, file), kStoreOk);
  std::unique_ptr<Connection> connection;
  ASSERT_EQ(file->connect(connection), kStoreOk);
  Table table(*connection, test_tables::tsa);
  ASSERT_EQ(table.open(OpenMode::Exclusive), kStoreOk);
  EXPECT_EQ(records(table, 0), 3);
  tsa::Record start{};
  table.setKey(tsa::CodeKey, RecordRef(test_tables::tsa, &start));
  EXPECT_EQ(walk(table, true), "s0 s1 s2 ");
  EXPECT_EQ(table.lock(0), kStoreOk);
  EXPECT_FALSE(std::filesystem::exists(copies + "/corvane.tcf"));

  // A new one, made empty: a change log written record by record.
  const std::string log = copies + "/corvanetsb.log";
  std::shared_ptr<DataSet> logFile;
  ASSERT_EQ(DataSet::openFile(log, true, logFile), kStoreOk);
  std::unique_ptr<Connection> logConnection;
  ASSERT_EQ(logFile->connect(logConnection), kStoreOk);
  ASSERT_EQ(logConnection->createTable(test_tables::tsb), kStoreOk);
  Table logTable(*logConnection, test_tables::tsb);
  ASSERT_EQ(logTable.open(OpenMode::Shared), kStoreOk);
  tsb::Record entry{};
  entry.Label = "one";
  ASSERT_EQ(logTable.add(RecordRef(test_tables::tsb, &entry)), kStoreOk);
  EXPECT_EQ(records(logTable, 0), 1);
  EXPECT_FALSE(std::filesystem::exists(copies + "/corvane.tcf"));
}

TEST_F(StoreTest, FileLocksExcludeOtherLockersUntilUnlockOrClose) {
  Table second(*connection_, test_tables::tsa);
  ASSERT_EQ(second.open(OpenMode::Shared), kStoreOk);
  ASSERT_EQ(table_->lock(0), kStoreOk);
  EXPECT_EQ(second.lock(0), kFileLocked);
  ASSERT_EQ(table_->unlock(), kStoreOk);
  ASSERT_EQ(second.lock(0), kStoreOk);
  EXPECT_EQ(table_->lock(0), kFileLocked);
  ASSERT_EQ(add(record("still written")), kStoreOk);  // a lock refuses lockers, not writers
  ASSERT_EQ(second.close(), kStoreOk);
  EXPECT_EQ(table_->lock(0), kStoreOk);
  EXPECT_EQ(second.lock(0), kFileNotOpen);
}

TEST_F(StoreTest, AFileLockHeldByAnotherProcessIsWaitedForWithoutTheRunLock) {
  const pid_t child = startStation([](Station& station, const std::function<void()>& ready) {
    if (station.table->lock(0) != kStoreOk) return 3;
    ready();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    return station.table->unlock() == kStoreOk ? 0 : 4;
  });
  ASSERT_GT(child, 0);
  EXPECT_EQ(table_->lock(0), kFileLocked);
  std::atomic<int> released{0};
  setBlockingHook([&](const std::function<void()>& call) {
    ++released;
    call();
  });
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(table_->lock(5), kStoreOk);
  setBlockingHook(nullptr);
  EXPECT_GT(released.load(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
  EXPECT_EQ(finished(child), 0);
}

TEST_F(StoreTest, ReadAheadGivesWayToAnotherProcesssCommit) {
  for (const char* code : {"1", "2", "3"}) ASSERT_EQ(add(record(code)), kStoreOk);
  tsa::Record start{};
  table_->setKey(tsa::CodeKey, RecordRef(test_tables::tsa, &start));
  EXPECT_EQ(walk(*table_, true, 1), "1 ");  // 2 and 3 are read ahead
  const pid_t child = startStation([](Station& station, const std::function<void()>&) {
    tsa::Record victim = record("2");
    if (station.table->get(tsa::CodeKey, RecordRef(test_tables::tsa, &victim)) != kStoreOk) return 3;
    return station.table->remove() == kStoreOk ? 0 : 4;
  });
  ASSERT_EQ(finished(child), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // past the recheck interval and the clock's tick
  EXPECT_EQ(walk(*table_, true, 2), "3 ");
}

TEST_F(StoreTest, AnotherProcessDoesNotOpenADataSetWhoseLockFileIsGone) {
  // This process still holds the table exclusively through the removed file.
  ASSERT_EQ(table_->close(), kStoreOk);
  ASSERT_EQ(table_->open(OpenMode::Exclusive), kStoreOk);
  ASSERT_TRUE(std::filesystem::remove(folder_ + "/corvane.tcf"));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::shared_ptr<DataSet> dataSet;
    const int32_t code = DataSet::open(registry_, false, dataSet);
    _exit(code == kFileNotFound && !std::filesystem::exists(folder_ + "/corvane.tcf") ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // A connection of this process's data set refuses as well.
  std::unique_ptr<Connection> other;
  EXPECT_EQ(dataSet_->connect(other), kFileNotFound);
}

}  // namespace
}  // namespace corvane::store_test
