// The store between processes: a busy data set and its time-out, and a writer
// killed at random points, after which every transaction is there whole or not
// at all and the table passes its check.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <random>
#include <thread>

#include <fmt/format.h>

#include "runtime/store/tests/store_fixture.h"
#include "runtime/threads/threads.h"

namespace corvane::store_test {
namespace {

using test_tables::tsa;

constexpr int kBatch = 5;

// In a child process: adds batches of kBatch records, one transaction each,
// until killed or until the store fails; then exits with the failing code
// (rolled back). Never returns.
[[noreturn]] void writeBatchesForever(const std::string& registry) {
  std::shared_ptr<DataSet> dataSet;
  std::unique_ptr<Connection> connection;
  if (DataSet::open(registry, false, dataSet) != kStoreOk || dataSet->connect(connection) != kStoreOk) _exit(2);
  Table table(*connection, test_tables::tsa);
  if (table.open(OpenMode::Shared) != kStoreOk) _exit(3);
  int64_t records = 0;
  if (table.count(0, records) != kStoreOk) _exit(3);
  for (auto batch = static_cast<int32_t>(records / kBatch + 1);; ++batch) {
    if (const int32_t code = connection->begin(5000); code != kStoreOk) _exit(code);
    for (int16_t i = 0; i < kBatch; ++i) {
      tsa::Record record{};
      record.Code = fmt::format("{}-{}", batch, i);
      record.Qty = batch;
      record.Rank = i;
      if (const int32_t code = table.add(RecordRef(test_tables::tsa, &record)); code != kStoreOk) {
        connection->rollback();
        _exit(code);
      }
    }
    if (const int32_t code = connection->commit(); code != kStoreOk) _exit(code);
  }
}

// Only whole batches in the table, numbered 1 up without a gap, and a sound table.
void expectWholeBatches(DataSet& dataSet) {
  std::unique_ptr<Connection> reader;
  ASSERT_EQ(dataSet.connect(reader), kStoreOk);
  EXPECT_EQ(reader->checkTable(test_tables::tsa), kStoreOk);
  Table table(*reader, test_tables::tsa);
  ASSERT_EQ(table.open(OpenMode::Shared), kStoreOk);
  std::map<int32_t, int> perBatch;
  tsa::Record buffer{};
  const RecordRef ref(test_tables::tsa, &buffer);
  table.setKey(tsa::QtyKey, ref);
  while (table.next(ref) == kStoreOk) ++perBatch[buffer.Qty];
  ASSERT_GT(perBatch.size(), 0u);
  for (const auto& [batch, count] : perBatch) EXPECT_EQ(count, kBatch) << "batch " << batch;
  EXPECT_EQ(perBatch.rbegin()->first, static_cast<int32_t>(perBatch.size()));
  ::testing::Test::RecordProperty("batches", static_cast<int>(perBatch.size()));
}

TEST_F(StoreTest, AWriterKilledAtRandomLeavesWholeTransactionsOnly) {
  std::mt19937 random(20261217);
  std::uniform_int_distribution<int> pause(2, 40);
  for (int round = 0; round < 30; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) writeBatchesForever(registry_);
    std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with " << WEXITSTATUS(status);
  }

  // A fresh connection sees only whole batches.
  expectWholeBatches(*dataSet_);
}

TEST_F(StoreTest, AWriteFailureEndsTheTransactionWithNothingHalfWritten) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Files may not grow beyond 256 KiB: a write of the log or the database fails.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{256 * 1024, 256 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    writeBatchesForever(registry_);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kDriverError);
  expectWholeBatches(*dataSet_);
  // The data set takes more work once the disk has room again.
  EXPECT_EQ(add(record("after")), kStoreOk);
}

TEST_F(StoreTest, ABusyDataSetGives32AfterTheTimeOutAndWaitsWithoutTheRunLock) {
  const pid_t child = startStation([](Station& station, const std::function<void()>& ready) {
    tsa::Record record{};
    record.Code = "child";
    if (station.connection->begin(1000) != kStoreOk || station.table->add(RecordRef(test_tables::tsa, &record)) != kStoreOk)
      return 3;
    ready();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    return station.connection->commit() == kStoreOk ? 0 : 5;
  });
  ASSERT_GT(child, 0);

  // As a procedure thread: the thread layer has set the store's hook, so a
  // thread waiting to run gets its turn while this one waits for the data set.
  ASSERT_NE(adoptThread(), 0);
  std::atomic<int> ranMeanwhile{0};
  const int other = startThread([&] {
    ++ranMeanwhile;
    waitEvent();
  });
  EXPECT_EQ(connection_->begin(100), kFileLocked);
  EXPECT_EQ(ranMeanwhile.load(), 1);
  EXPECT_FALSE(connection_->inTransaction());
  EXPECT_EQ(add(record("parent")), kStoreOk);  // a single write waits in the busy handler until the child commits
  EXPECT_EQ(connection_->begin(5000), kStoreOk);
  EXPECT_EQ(connection_->commit(), kStoreOk);
  postEvent(other, Event(event::kUser));
  joinThread(other);
  leaveThread();

  EXPECT_EQ(finished(child), 0);
  EXPECT_EQ(records(*table_, 0), 2);
}

}  // namespace
}  // namespace corvane::store_test

namespace corvane::store_test {
namespace {

// Each process holds its own byte: a child's is seen held while it lives and
// free once it was killed; the parent's own stays held meanwhile, and a second
// process cannot take a byte that is held.
TEST_F(StoreTest, ProcessLockBytesLiveAsLongAsTheirProcess) {
  constexpr uint64_t kParent = 0x1234'5678'9abcULL;
  constexpr uint64_t kChild = 77;
  ASSERT_EQ(holdProcessLock(*dataSet_, kParent), kStoreOk);
  EXPECT_EQ(holdProcessLock(*dataSet_, kParent), kStoreOk);
  EXPECT_TRUE(processLockHeld(*dataSet_, kParent));
  EXPECT_FALSE(processLockHeld(*dataSet_, kChild));

  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  if (child == 0) {
    // The parent's byte is not the child's to hold again; its own is.
    const int32_t parents = holdProcessLock(*dataSet_, kParent);
    const int32_t own = holdProcessLock(*dataSet_, kChild);
    const char answer = parents == kFileLocked && own == kStoreOk ? 'y' : 'n';
    if (write(ready[1], &answer, 1) != 1) _exit(2);
    for (;;) pause();
  }
  ASSERT_GT(child, 0);
  char answer = 0;
  ASSERT_EQ(read(ready[0], &answer, 1), 1);
  EXPECT_EQ(answer, 'y');
  EXPECT_TRUE(processLockHeld(*dataSet_, kChild));
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_FALSE(processLockHeld(*dataSet_, kChild));
  EXPECT_TRUE(processLockHeld(*dataSet_, kParent));
  close(ready[0]);
  close(ready[1]);
}

}  // namespace
}  // namespace corvane::store_test
