// The store within one process: key order, case folding, optional keys,
// positions, watched writes, unique keys, open modes, table copies and each
// thread's own tables.
#include <algorithm>
#include <cstring>
#include <limits>

#include "runtime/store/tests/store_fixture.h"
#include "runtime/threads/threads.h"

namespace corvane::store_test {
namespace {

using test_tables::tsa;

TEST_F(StoreTest, StepsInKeyOrderWithDuplicatesBrokenByRecordPointer) {
  // Code, Qty, Rank: QtyKey orders by Qty, Rank, then the order of adding.
  ASSERT_EQ(add(record("e", "", 2, 1)), kStoreOk);
  ASSERT_EQ(add(record("a", "", 1, 5)), kStoreOk);
  ASSERT_EQ(add(record("d", "", 2, 1)), kStoreOk);
  ASSERT_EQ(add(record("b", "", 1, 7)), kStoreOk);
  ASSERT_EQ(add(record("c", "", 2, 0)), kStoreOk);
  tsa::Record values = record("", "", std::numeric_limits<int32_t>::min(), std::numeric_limits<int16_t>::min());
  const RecordRef ref(test_tables::tsa, &values);
  ASSERT_EQ(table_->setKey(tsa::QtyKey, ref), kStoreOk);
  EXPECT_EQ(walk(), "a b c e d ");
  values = record("", "", std::numeric_limits<int32_t>::max(), std::numeric_limits<int16_t>::max());
  ASSERT_EQ(table_->setKey(tsa::QtyKey, ref), kStoreOk);
  EXPECT_EQ(walk(false), "d e c b a ");

  // A set key starts at the values; a component with all after it at the
  // extreme is an open end, a plain value is compared.
  values = record("", "", 2, std::numeric_limits<int16_t>::min());
  table_->setKey(tsa::QtyKey, ref);
  EXPECT_EQ(walk(), "c e d ");
  values = record("", "", 2, std::numeric_limits<int16_t>::max());
  table_->setKey(tsa::QtyKey, ref);
  EXPECT_EQ(walk(false), "d e c b a ");
  values = record("", "", 2, 1);
  table_->setKey(tsa::QtyKey, ref);
  EXPECT_EQ(walk(), "e d ");
  table_->setKey(tsa::QtyKey, ref);
  EXPECT_EQ(walk(false), "d e c b a ");
  table_->setKey(tsa::QtyKey, ref, true);
  EXPECT_EQ(walk(false), "c b a ");
  values = record("", "", 1, 7);
  table_->setKey(tsa::QtyKey, ref, true);
  EXPECT_EQ(walk(), "c e d ");

  // File order, and turning round in the middle.
  table_->setKey(0, ref);
  EXPECT_EQ(walk(*table_, true, 2), "e a ");
  EXPECT_EQ(walk(false), "e ");
  EXPECT_EQ(records(*table_, 0), 5);
}

TEST_F(StoreTest, CaseBlindKeysFoldAsciiAndLatin1) {
  ASSERT_EQ(add(record("abc", "\xC3\xA4pfel", 1)), kStoreOk);  // "äpfel"
  EXPECT_EQ(add(record("ABC", "x", 2)), kDuplicateKey);         // CodeKey is unique without case
  ASSERT_EQ(add(record("b1", "Banana", 1)), kStoreOk);
  ASSERT_EQ(add(record("b2", "apple", 1)), kStoreOk);
  ASSERT_EQ(add(record("b3", "Cherry", 1)), kStoreOk);

  tsa::Record found = record("", "\xC3\x84PFEL", 1);  // "ÄPFEL"
  const RecordRef ref(test_tables::tsa, &found);
  ASSERT_EQ(table_->get(tsa::NameKey, ref), kStoreOk);
  EXPECT_EQ(found.Code, "abc");
  EXPECT_EQ(found.Name, "\xC3\xA4pfel");  // the record keeps its own case

  tsa::Record start{};
  table_->setKey(tsa::NameKey, RecordRef(test_tables::tsa, &start));
  EXPECT_EQ(walk(), "b2 b1 b3 abc ");
  EXPECT_EQ(connection_->checkTable(test_tables::tsa), kStoreOk);
}

TEST_F(StoreTest, OptionalKeysLeaveEmptyRecordsOut) {
  ASSERT_EQ(add(record("e1")), kStoreOk);  // Name blank and Qty 0: not in NameKey
  ASSERT_EQ(add(record("n1", "one", 0)), kStoreOk);
  ASSERT_EQ(add(record("q1", "", 3)), kStoreOk);
  EXPECT_EQ(records(*table_, 0), 3);
  EXPECT_EQ(records(*table_, tsa::NameKey), 2);
  EXPECT_EQ(records(*table_, tsa::AmountKey), 0);
  EXPECT_EQ(records(*table_, tsa::RecNoKey), 0);  // RecNo 0 everywhere
  tsa::Record start{};
  table_->setKey(tsa::NameKey, RecordRef(test_tables::tsa, &start));
  EXPECT_EQ(walk(), "q1 n1 ");
  tsa::Record empty = record("");
  EXPECT_EQ(table_->get(tsa::NameKey, RecordRef(test_tables::tsa, &empty)), kRecordNotFound);
}

TEST_F(StoreTest, PositionsSurviveTheDeletionOfTheirNeighbours) {
  for (int i = 1; i <= 9; ++i) ASSERT_EQ(add(record(std::to_string(i), "", i)), kStoreOk);
  tsa::Record buffer{};
  const RecordRef ref(test_tables::tsa, &buffer);
  table_->setKey(tsa::QtyKey, RecordRef(test_tables::tsa, &buffer));
  for (int i = 0; i < 5; ++i) ASSERT_EQ(table_->next(ref), kStoreOk);
  const std::string at5 = table_->position(tsa::QtyKey);
  EXPECT_EQ(at5.size(), test_tables::tsa.positionLength());

  // Another thread's connection deletes 4, 5 and 6.
  std::unique_ptr<Connection> other;
  ASSERT_EQ(dataSet_->connect(other), kStoreOk);
  Table otherTable(*other, test_tables::tsa);
  ASSERT_EQ(otherTable.open(OpenMode::Shared), kStoreOk);
  for (const char* code : {"4", "6"}) {
    tsa::Record victim = record(code);
    ASSERT_EQ(otherTable.get(tsa::CodeKey, RecordRef(test_tables::tsa, &victim)), kStoreOk);
    ASSERT_EQ(otherTable.remove(), kStoreOk);
  }
  EXPECT_EQ(walk(*table_, true, 1), "7 ");  // the read-ahead saw the other connection's commit
  ASSERT_EQ(table_->reset(tsa::QtyKey, at5), kStoreOk);
  EXPECT_EQ(walk(*table_, true, 2), "5 7 ");
  ASSERT_EQ(table_->reset(tsa::QtyKey, at5), kStoreOk);
  EXPECT_EQ(walk(*table_, false, 2), "5 3 ");
  ASSERT_EQ(table_->reget(tsa::QtyKey, at5, ref), kStoreOk);
  EXPECT_EQ(buffer.Code, "5");
  EXPECT_EQ(walk(*table_, true, 1), "7 ");

  tsa::Record victim = record("5");
  ASSERT_EQ(otherTable.get(tsa::CodeKey, RecordRef(test_tables::tsa, &victim)), kStoreOk);
  ASSERT_EQ(otherTable.remove(), kStoreOk);
  ASSERT_EQ(table_->reset(tsa::QtyKey, at5), kStoreOk);
  EXPECT_EQ(walk(*table_, true, 1), "7 ");
  EXPECT_EQ(table_->reget(tsa::QtyKey, at5, ref), kRecordNotFound);

  // Locate: the next read in either direction gives the current record again.
  tsa::Record three = record("3");
  ASSERT_EQ(table_->get(tsa::CodeKey, RecordRef(test_tables::tsa, &three)), kStoreOk);
  ASSERT_EQ(table_->locate(tsa::QtyKey), kStoreOk);
  EXPECT_EQ(walk(*table_, true, 2), "3 7 ");
  ASSERT_EQ(table_->skip(-2), kStoreOk);
  EXPECT_EQ(walk(*table_, false, 1), "1 ");  // skipped back over 3 and 2
}

TEST_F(StoreTest, AWatchedRecordChangedElsewhereFailsWith89) {
  ASSERT_EQ(add(record("w", "first", 1)), kStoreOk);
  std::unique_ptr<Connection> other;
  ASSERT_EQ(dataSet_->connect(other), kStoreOk);
  Table otherTable(*other, test_tables::tsa);
  ASSERT_EQ(otherTable.open(OpenMode::Shared), kStoreOk);

  tsa::Record mine = record("w"), theirs = record("w");
  const RecordRef myRef(test_tables::tsa, &mine), theirRef(test_tables::tsa, &theirs);
  table_->watch();
  ASSERT_EQ(table_->get(tsa::CodeKey, myRef), kStoreOk);
  ASSERT_EQ(otherTable.get(tsa::CodeKey, theirRef), kStoreOk);
  theirs.Qty = 2;
  ASSERT_EQ(otherTable.put(theirRef), kStoreOk);
  mine.Qty = 3;
  EXPECT_EQ(table_->put(myRef), kRecordChanged);
  EXPECT_EQ(table_->remove(), kRecordChanged);

  table_->watch();
  ASSERT_EQ(table_->get(tsa::CodeKey, myRef), kStoreOk);
  EXPECT_EQ(mine.Qty, 2);
  mine.Qty = 4;
  EXPECT_EQ(table_->put(myRef), kStoreOk);
  EXPECT_EQ(table_->put(myRef), kStoreOk);  // its own change does not count
  ASSERT_EQ(otherTable.remove(), kStoreOk);  // not watched: removes what it read
  EXPECT_EQ(table_->put(myRef), kRecordChanged);
}

TEST_F(StoreTest, UniqueKeysRefuseDuplicatesOthersAdmitThem) {
  tsa::Record a = record("u1", "n", 1), b = record("u2", "n", 1);
  a.Amount.span()[0] = 7;
  b.Amount = a.Amount;
  ASSERT_EQ(add(a), kStoreOk);
  EXPECT_EQ(add(b), kStoreOk);  // NameKey and AmountKey admit duplicates (kinds 2 and 1)
  EXPECT_EQ(add(record("u1", "m", 5)), kDuplicateKey);
  EXPECT_EQ(records(*table_, 0), 2);
  // A put that would duplicate is refused as well and changes nothing.
  tsa::Record buffer = record("u2");
  const RecordRef ref(test_tables::tsa, &buffer);
  ASSERT_EQ(table_->get(tsa::CodeKey, ref), kStoreOk);
  buffer.Code = "U1";
  EXPECT_EQ(table_->put(ref), kDuplicateKey);
  buffer = record("u2");
  EXPECT_EQ(table_->get(tsa::CodeKey, ref), kStoreOk);
}

TEST_F(StoreTest, FieldsAndMemosRoundTripAndMemosAreReadWhenAsked) {
  tsa::Record in = record("m", "Name", -5, -2);
  tsa::Memos memos{};
  in.Price = 12.5;
  in.Amount.assign(std::string_view("\x01\x00\x20\xFF", 4));
  in.Flags[3] = 9;
  in.Valid.From = 80000;
  in.RecNo = 42;
  memos.Notes = "A note";
  ASSERT_EQ(table_->add(RecordRef(test_tables::tsa, &in, &memos)), kStoreOk);

  tsa::Record out = record("m");
  tsa::Memos outMemos{};
  const RecordRef ref(test_tables::tsa, &out, &outMemos);
  table_->noMemo();
  ASSERT_EQ(table_->get(tsa::CodeKey, ref), kStoreOk);
  EXPECT_TRUE(outMemos.Notes.empty());
  ASSERT_EQ(table_->get(tsa::CodeKey, ref), kStoreOk);
  EXPECT_EQ(std::memcmp(&in, &out, sizeof in), 0);
  EXPECT_EQ(outMemos.Notes, "A note");

  tsa::Record byNumber{};
  ASSERT_EQ(table_->getByPointer(table_->currentPointer(), RecordRef(test_tables::tsa, &byNumber)), kStoreOk);
  EXPECT_EQ(byNumber.RecNo, 42);
  EXPECT_EQ(table_->getByPointer(999, RecordRef(test_tables::tsa, &byNumber)), kRecordNotFound);
  EXPECT_EQ(records(*table_, tsa::RecNoKey), 1);
  EXPECT_EQ(records(*table_, tsa::AmountKey), 1);
}

TEST_F(StoreTest, ByteMemosKeepZeroBytesThroughAddPutAndGet) {
  using test_tables::tsc;
  ASSERT_EQ(connection_->createTable(test_tables::tsc), kStoreOk);
  Table table(*connection_, test_tables::tsc);
  ASSERT_EQ(table.open(OpenMode::Shared), kStoreOk);
  const std::string_view image("\x01\x00\x00 x\x00\xFF ", 8);
  tsc::Record in{};
  tsc::Memos memos{};
  in.Code = "a";
  in.Value.assign(std::string_view("\x00\x02", 2));
  memos.Notes = "text";
  memos.Image.assign(image);
  ASSERT_EQ(table.add(RecordRef(test_tables::tsc, &in, &memos)), kStoreOk);
  tsc::Record other{};
  other.Value.assign(std::string_view("\x00\x10", 2));
  ASSERT_EQ(table.add(RecordRef(test_tables::tsc, &other)), kStoreOk);  // no memos: an empty byte memo

  // The bytes key finds the record by its zero bytes; the memo comes back whole.
  tsc::Record out{};
  tsc::Memos outMemos{};
  out.Value.assign(std::string_view("\x00\x02", 2));
  const RecordRef ref(test_tables::tsc, &out, &outMemos);
  ASSERT_EQ(table.get(tsc::ValueKey, ref), kStoreOk);
  EXPECT_EQ(out.Code, "a");
  EXPECT_EQ(outMemos.Image.view().substr(0, image.size()), image);
  EXPECT_TRUE(std::all_of(outMemos.Image.view().begin() + image.size(), outMemos.Image.view().end(),
                          [](char c) { return c == '\0'; }));
  EXPECT_EQ(outMemos.Notes, "text");

  outMemos.Image.assign(std::string_view("\x00\x00\x07", 3));
  ASSERT_EQ(table.put(ref), kStoreOk);
  tsc::Memos again{};
  ASSERT_EQ(table.get(tsc::ValueKey, RecordRef(test_tables::tsc, &out, &again)), kStoreOk);
  EXPECT_EQ(again.Image, outMemos.Image);

  out.Value.assign(std::string_view("\x00\x10", 2));
  ASSERT_EQ(table.get(tsc::ValueKey, RecordRef(test_tables::tsc, &out, &again)), kStoreOk);
  EXPECT_TRUE(again.Image.zero());
  EXPECT_EQ(test_tables::tsc.memos()[1].storage, Storage::Bytes);
  EXPECT_EQ(test_tables::tsc.memos()[0].storage, Storage::Text);
}

TEST_F(StoreTest, OpenModesAreLocksOnTheLockFile) {
  Table second(*connection_, test_tables::tsa);
  EXPECT_EQ(second.open(OpenMode::Exclusive), kAccessDenied);  // the fixture holds it shared
  EXPECT_EQ(second.open(OpenMode::ReadOnly), kStoreOk);
  EXPECT_EQ(add(second, record("r")), kAccessDenied);
  EXPECT_EQ(table_->open(OpenMode::Shared), kFileAlreadyOpen);
  EXPECT_EQ(table_->empty(), kAccessDenied);  // only an exclusive open empties
  ASSERT_EQ(table_->close(), kStoreOk);
  EXPECT_EQ(table_->close(), kFileNotOpen);
  int64_t count = 0;
  EXPECT_EQ(table_->count(0, count), kFileNotOpen);
  ASSERT_EQ(second.close(), kStoreOk);

  ASSERT_EQ(table_->open(OpenMode::Exclusive), kStoreOk);
  EXPECT_EQ(second.open(OpenMode::ReadOnly), kAccessDenied);
  ASSERT_EQ(add(record("x")), kStoreOk);
  EXPECT_EQ(table_->empty(), kStoreOk);
  EXPECT_EQ(records(*table_, 0), 0);
  ASSERT_EQ(add(record("y")), kStoreOk);
  EXPECT_EQ(table_->currentPointer(), 2);  // record pointers are never used again

  // Whole-data-set maintenance needs the data set alone.
  std::unique_ptr<Connection> other;
  ASSERT_EQ(dataSet_->connect(other), kStoreOk);
  EXPECT_EQ(connection_->beginMaintenance(), kAccessDenied);
  other.reset();
  EXPECT_EQ(connection_->beginMaintenance(), kStoreOk);
  EXPECT_EQ(dataSet_->connect(other), kAccessDenied);
  // Work that takes the lock itself inside a hold leaves the hold standing.
  EXPECT_EQ(connection_->beginMaintenance(), kStoreOk);
  connection_->endMaintenance();
  EXPECT_EQ(dataSet_->connect(other), kAccessDenied);
  connection_->endMaintenance();
  EXPECT_EQ(dataSet_->connect(other), kStoreOk);
}

TEST_F(StoreTest, TransactionsCommitOrRollBackWholeAndStreamCommitsAtEachFlush) {
  ASSERT_EQ(connection_->begin(1000), kStoreOk);
  ASSERT_EQ(add(record("t1")), kStoreOk);
  ASSERT_EQ(add(record("t2")), kStoreOk);
  ASSERT_EQ(connection_->rollback(), kStoreOk);
  EXPECT_EQ(records(*table_, 0), 0);

  std::unique_ptr<Connection> other;
  ASSERT_EQ(dataSet_->connect(other), kStoreOk);
  Table otherTable(*other, test_tables::tsa);
  ASSERT_EQ(otherTable.open(OpenMode::Shared), kStoreOk);
  ASSERT_EQ(connection_->stream(1000), kStoreOk);
  ASSERT_EQ(add(record("s1")), kStoreOk);
  EXPECT_EQ(records(otherTable, 0), 0);
  ASSERT_EQ(connection_->flush(), kStoreOk);
  EXPECT_EQ(records(otherTable, 0), 1);
  ASSERT_EQ(add(record("s2")), kStoreOk);
  EXPECT_EQ(other->begin(50), kFileLocked);  // the stream holds the data set
  ASSERT_EQ(connection_->endStream(), kStoreOk);
  EXPECT_EQ(records(otherTable, 0), 2);
  EXPECT_FALSE(connection_->inTransaction());
}

TEST_F(StoreTest, TableCopiesChecksAndLayouts) {
  for (int i = 0; i < 20; ++i) ASSERT_EQ(add(record("c" + std::to_string(i), "n", i)), kStoreOk);
  const std::string copy = folder_ + "/corvanetsa.001";
  ASSERT_EQ(connection_->exportTable(test_tables::tsa, copy), kStoreOk);
  tsa::Record first = record("c0");
  ASSERT_EQ(table_->get(tsa::CodeKey, RecordRef(test_tables::tsa, &first)), kStoreOk);
  ASSERT_EQ(table_->remove(), kStoreOk);
  ASSERT_EQ(add(record("new")), kStoreOk);
  ASSERT_EQ(connection_->importTable(test_tables::tsa, copy), kStoreOk);
  EXPECT_EQ(records(*table_, 0), 20);
  EXPECT_EQ(table_->get(tsa::CodeKey, RecordRef(test_tables::tsa, &first)), kStoreOk);
  EXPECT_EQ(connection_->checkTable(test_tables::tsa), kStoreOk);
  EXPECT_EQ(connection_->reindexTable(test_tables::tsa), kStoreOk);

  EXPECT_EQ(connection_->importTable(test_tables::tsb, copy), kInvalidDeclaration);
  EXPECT_EQ(connection_->importTable(test_tables::tsa, folder_ + "/missing"), kFileNotFound);
  // A table whose stored columns are not the declaration's.
  constexpr TableInfo otherLayout{"tsa", 901, "ix", "Test A, other layout", tsb::layout, {}};
  EXPECT_EQ(connection_->checkLayout(otherLayout), kInvalidDeclaration);
  Table wrong(*connection_, otherLayout);
  EXPECT_EQ(wrong.open(OpenMode::Shared), kInvalidDeclaration);
  constexpr TableInfo missing{"tsz", 903, "ix", "Missing", tsb::layout, {}};
  EXPECT_EQ(connection_->checkLayout(missing), kFileNotFound);
}

// Each thread keeps its own connection, table handles and record buffers in its
// context; another thread reads them by number, and they close when it ends.
TEST_F(StoreTest, EachThreadKeepsItsTablesAndBuffersUntilItEnds) {
  ASSERT_NE(adoptThread(), 0);
  ThreadStore* mine = nullptr;
  ASSERT_EQ(threadStore(dataSet_, mine), kStoreOk);
  ThreadStore* again = nullptr;
  ASSERT_EQ(threadStore(dataSet_, again), kStoreOk);
  EXPECT_EQ(again, mine);
  ThreadTable& myTsb = mine->table(test_tables::tsb);
  EXPECT_EQ(&mine->table(test_tables::tsb), &myTsb);
  EXPECT_EQ(mine->table(test_tables::tsb.fileNo), &myTsb);
  EXPECT_EQ(mine->table(test_tables::tsa.fileNo), nullptr);
  EXPECT_FALSE(myTsb.handle().isOpen());
  EXPECT_EQ(myTsb.record().as<tsb::Record>().Label, "");  // cleared: blanks

  const int other = startThread([&] {
    ThreadStore* theirs = nullptr;
    if (threadStore(dataSet_, theirs) != kStoreOk) return;
    ThreadTable& table = theirs->table(test_tables::tsb);
    table.record().as<tsb::Record>().Parent = 5;
    if (table.handle().open(OpenMode::Exclusive) != kStoreOk) return;
    waitEvent();
  });
  const ThreadStore* seen = nullptr;
  while ((seen = threadStoreOf(other, *dataSet_)) == nullptr || !seen->table(test_tables::tsb.fileNo)->handle().isOpen())
    yieldRunLock();
  EXPECT_NE(&seen->connection(), &mine->connection());
  EXPECT_EQ(seen->table(test_tables::tsb.fileNo)->record().as<tsb::Record>().Parent, 5);
  EXPECT_EQ(myTsb.record().as<tsb::Record>().Parent, 0);
  EXPECT_EQ(myTsb.handle().open(OpenMode::Shared), kAccessDenied);

  postEvent(other, Event(event::kUser));
  joinThread(other);
  EXPECT_EQ(threadStoreOf(other, *dataSet_), nullptr);
  EXPECT_EQ(myTsb.handle().open(OpenMode::Exclusive), kStoreOk);  // its tables closed when it ended
  leaveThreadStore(*dataSet_);
  ASSERT_EQ(threadStore(dataSet_, again), kStoreOk);
  EXPECT_EQ(again->table(test_tables::tsb.fileNo), nullptr);
  leaveThread();
}

TEST(DataSetOpen, NamesItsFilesBesideTheRegistryPath) {
  std::shared_ptr<DataSet> dataSet;
  EXPECT_EQ(DataSet::open("/nonexistent-folder/corvanezfr", true, dataSet), kPathNotFound);
  std::string folder = (std::filesystem::temp_directory_path() / "corvane-open-XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  EXPECT_EQ(DataSet::open(folder + "/corvanezfr", false, dataSet), kFileNotFound);
  // A file that is not a database.
  FILE* file = fopen((folder + "/corvanezfr.sqlite").c_str(), "w");
  ASSERT_NE(file, nullptr);
  fputs(std::string(8192, 'x').c_str(), file);
  fclose(file);
  // Without its lock file the data set is not opened, and no lock file is made.
  EXPECT_EQ(DataSet::open(folder + "/corvanezfr", false, dataSet), kFileNotFound);
  EXPECT_FALSE(std::filesystem::exists(folder + "/corvane.tcf"));
  ASSERT_EQ(DataSet::open(folder + "/corvanezfr", true, dataSet), kInvalidDataFile);
  EXPECT_TRUE(std::filesystem::exists(folder + "/corvane.tcf"));
  ASSERT_EQ(DataSet::open(folder + "/corvanezfr", false, dataSet), kStoreOk);
  std::unique_ptr<Connection> connection;
  EXPECT_EQ(dataSet->connect(connection), kInvalidDataFile);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace corvane::store_test
