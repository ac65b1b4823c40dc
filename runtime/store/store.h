// The data set's store: the tables of one data set are tables of one SQLite
// database beside the registry path ("data/corvanezfr" gives
// "data/corvanezfr.sqlite"), with "corvane.tcf" in the same folder as the lock
// file of the open modes. Records are read and written through a Table handle
// per thread and table; each thread has its own Connection, kept with its
// table handles and record buffers in the thread's context (ThreadStore). The answers are the
// file driver's codes (StoreCode); SQL is used in this area only.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/store/table.h"

struct sqlite3;
struct sqlite3_stmt;

namespace corvane {

// ---- Answers of the store
enum StoreCode : int32_t {
  kStoreOk = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyFiles = 4,
  kAccessDenied = 5,
  kTransactionLogged = 30,
  kFileLocked = 32,           // busy: another connection holds the data set
  kNoMoreRecords = 33,        // end of the sequence
  kRecordNotFound = 35,
  kInvalidDataFile = 36,
  kFileNotOpen = 37,
  kDuplicateKey = 40,
  kKeysNeedRebuild = 46,
  kInvalidDeclaration = 47,
  kCannotLogTransaction = 48,
  kFileAlreadyOpen = 52,
  kRecordChanged = 89,        // a watched record was changed by another connection
  kDriverError = 90,
};

// ---- The run lock around calls that can block
// The thread layer sets this hook so that a procedure thread gives up the run
// lock while the store waits (beginning or committing a transaction, and while
// SQLite waits for another connection's lock); the hook runs Call with the run
// lock released and takes it back before it returns. Unset, Call runs directly.
using BlockingHook = std::function<void(const std::function<void()>& call)>;
void setBlockingHook(BlockingHook hook);

// Open modes of a table: low nibble access, high nibble sharing.
enum class OpenMode : uint8_t {
  Exclusive = 0x12,  // read/write, deny all
  Shared = 0x42,     // read/write, deny none
  ReadOnly = 0x40,   // read only, deny none
};

class Connection;

// One data set: its database and lock file. Cheap to keep; connections do the work.
class DataSet {
 public:
  // The data set named by a registry host path (without extension). With
  // create, a missing database is made (its folder must exist).
  static int32_t open(std::string_view registryPath, bool create, std::shared_ptr<DataSet>& out);

  const std::string& databasePath() const { return databasePath_; }
  const std::string& lockPath() const { return lockPath_; }

  // A connection for the calling thread; each thread keeps its own.
  int32_t connect(std::unique_ptr<Connection>& out);

  // Counts the writes and commits of all this process's connections, so that
  // read-ahead sees another thread's change at once.
  uint64_t changes() const { return changes_.load(std::memory_order_acquire); }
  void noteChange() { changes_.fetch_add(1, std::memory_order_acq_rel); }

 private:
  DataSet(std::string databasePath, std::string lockPath)
      : databasePath_(std::move(databasePath)), lockPath_(std::move(lockPath)) {}
  std::string databasePath_;
  std::string lockPath_;
  std::atomic<uint64_t> changes_{0};
};

// One thread's connection to a data set: transactions, table creation and the
// maintenance of whole tables.
class Connection {
 public:
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  DataSet& dataSet() const { return *dataSet_; }

  // ---- Transactions. Begin waits up to timeoutMs for the data set (32 when it
  // stays busy, 48 when the journal cannot be written); commit answers 90 on an
  // I/O failure, after which the transaction is rolled back.
  int32_t begin(int timeoutMs);
  int32_t commit();
  int32_t rollback();
  bool inTransaction() const { return inTransaction_; }
  // Streamed mode: one transaction that each flush commits and begins again.
  int32_t stream(int timeoutMs);
  int32_t flush();
  int32_t endStream();

  // ---- Whole-data-set maintenance: refused (5) while any other connection,
  // in this process or another, uses the data set.
  int32_t beginMaintenance();
  void endMaintenance();

  // ---- Tables
  // Makes the table with its indexes; an existing table is replaced (empty).
  int32_t createTable(const TableInfo& table);
  // 0 when the table exists with the declared layout, 2 when it is missing,
  // 47 when its columns differ from the declaration.
  int32_t checkLayout(const TableInfo& table);
  // Copies the table into a single-table database file (replacing the file).
  int32_t exportTable(const TableInfo& table, const std::string& path);
  // Replaces the table's records by those of a single-table file, in one transaction.
  int32_t importTable(const TableInfo& table, const std::string& path);
  // 0 when the table and its indexes are sound, 46 when only indexes are wrong, 90 else.
  int32_t checkTable(const TableInfo& table);
  int32_t reindexTable(const TableInfo& table);

  // ---- For the table handles
  sqlite3* db() const { return db_; }
  sqlite3_stmt* prepared(const std::string& sql);
  int32_t lastCode() const { return lastCode_; }
  int32_t mapError(int sqliteCode);
  // Counts this connection's writes, so that read-ahead can tell it is stale.
  uint64_t writeSerial() const { return writeSerial_; }
  void noteWrite() {
    ++writeSerial_;
    dataSet_->noteChange();
  }
  // Changes when another connection commits.
  int64_t dataVersion();
  int lockFileDescriptor() const { return lockFd_; }
  int busyTimeoutMs() const { return busyTimeoutMs_; }

 private:
  friend class DataSet;
  Connection(DataSet& dataSet, sqlite3* db, int lockFd);
  int32_t exec(const char* sql);
  int32_t execBlocking(const char* sql);

  DataSet* dataSet_;
  sqlite3* db_;
  int lockFd_;
  bool inTransaction_ = false;
  bool streaming_ = false;
  bool maintenance_ = false;
  int busyTimeoutMs_ = 0;
  int streamTimeoutMs_ = 0;
  int32_t lastCode_ = 0;
  uint64_t writeSerial_ = 0;
  std::map<std::string, sqlite3_stmt*> statements_;
};

// Where a key position lies relative to the values set.
enum class KeyBound : uint8_t {
  AtValues,      // set key: the next read in either direction starts with records equal to the values
  BeyondValues,  // set key: records equal to the values are passed over
  At,            // at a record: values and record pointer, that record included
  After,         // past a record: values and record pointer, that record excluded
};

// One thread's handle on one table: the open mode, the current sequence and
// position, the current record (pointer and change counter) and read-ahead.
class Table {
 public:
  Table(Connection& connection, const TableInfo& table);
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  const TableInfo& info() const { return *table_; }

  int32_t open(OpenMode mode);
  int32_t close();
  bool isOpen() const { return open_; }

  // ---- Read options for the next read
  void watch() { watchArmed_ = true; }
  void noMemo() { noMemoArmed_ = true; }

  // ---- Reading into Record (its memos too when it has a memo buffer)
  // The first record (in key order) whose key values equal Record's; 35 when none.
  int32_t get(int key, const RecordRef& record);
  // The record with this record pointer; 35 when none.
  int32_t getByPointer(int64_t pointer, const RecordRef& record);
  // Sets the sequence to key Key (0: file order) at the key values in Values: a
  // component at its highest value (and all after it too) is the open top end,
  // at its lowest the open bottom end. Texts: lowest all 0 bytes, highest all 0xFF.
  // Exclusive passes over the records equal to the values.
  int32_t setKey(int key, const RecordRef& values, bool exclusive = false);
  // Sets the sequence to key Key (0: file order) at the current record, so that
  // the next read in either direction gives that record again.
  int32_t locate(int key);
  int32_t next(const RecordRef& record);
  int32_t previous(const RecordRef& record);
  // Moves Count records on (negative: back) without reading them into a buffer.
  int32_t skip(int count);

  // ---- Positions: the key's values and the record pointer
  std::string position(int key) const;
  // Reads the record at Position (key 0: file order) into Record.
  int32_t reget(int key, std::string_view position, const RecordRef& record);
  // Sets the sequence at Position; the record there (if it is still there) comes next.
  int32_t reset(int key, std::string_view position);

  // ---- Counting: records in key Key (optional keys leave empty records out), 0: all
  int64_t count(int key);

  // ---- Writing
  int32_t add(const RecordRef& record);
  int32_t append(const RecordRef& record) { return add(record); }
  // Writes Record over the current record; 89 when it was read watched and
  // another connection has changed or removed it since.
  int32_t put(const RecordRef& record);
  int32_t remove();
  // Removes every record; the table must be open exclusively.
  int32_t empty();

  // The current record's pointer; 0 when there is none.
  int64_t currentPointer() const { return current_; }

 private:
  struct Row {
    int64_t pointer = 0;
    int64_t version = 0;
    std::vector<std::byte> image;
  };
  struct Anchor;
  int32_t checkOpen(bool writing) const;
  int32_t step(bool forward, const RecordRef* record);
  int32_t fetch(bool forward);
  int32_t readRow(sqlite3_stmt* statement, Row& row) const;
  int32_t readOne(sqlite3_stmt* statement, const RecordRef& record, const std::function<void()>& bind);
  int32_t takeRow(const Row& row, const RecordRef* record);
  int32_t readMemos(int64_t pointer, const RecordRef& record);
  void anchorAt(const Row& row, KeyBound bound);
  // Key order from the current record on: the key, an anchor there and no read-ahead.
  void anchorAtCurrent(int key, KeyBound bound);
  void dropReadAhead() { readAheadCount_ = readAheadNext_ = 0; }

  Connection* connection_;
  const TableInfo* table_;
  bool open_ = false;
  OpenMode mode_ = OpenMode::Shared;
  int lockFd_ = -1;
  bool watchArmed_ = false;
  bool noMemoArmed_ = false;
  bool watched_ = false;
  int64_t current_ = 0;
  int64_t currentVersion_ = 0;
  std::vector<std::byte> currentImage_;
  int key_ = 0;
  std::unique_ptr<Anchor> anchor_;
  bool forward_ = true;
  std::vector<Row> readAhead_;  // rows are kept for their buffers; the first count are current
  std::size_t readAheadCount_ = 0;
  std::size_t readAheadNext_ = 0;
  uint64_t readAheadSerial_ = 0;
  uint64_t readAheadChanges_ = 0;
  int64_t readAheadVersion_ = 0;
  std::chrono::steady_clock::time_point readAheadChecked_;
  bool readAheadCurrent();
};

// ---- This thread's tables
// A table as one thread uses it: its handle, and the thread's record and memo
// buffers of the table (cleared when made).
class ThreadTable {
 public:
  ThreadTable(Connection& connection, const TableInfo& table);
  ThreadTable(const ThreadTable&) = delete;
  ThreadTable& operator=(const ThreadTable&) = delete;

  Table& handle() { return handle_; }
  const Table& handle() const { return handle_; }
  const RecordRef& record() const { return record_; }

 private:
  Table handle_;
  std::vector<std::byte> recordBytes_;
  std::vector<std::byte> memoBytes_;
  RecordRef record_;
};

// One thread's side of a data set: its connection and the tables it uses, by
// file number. It lives in the thread's context and ends with the thread, its
// tables closed first.
class ThreadStore {
 public:
  ThreadStore(std::shared_ptr<DataSet> dataSet, std::unique_ptr<Connection> connection);
  ~ThreadStore();
  ThreadStore(const ThreadStore&) = delete;
  ThreadStore& operator=(const ThreadStore&) = delete;

  DataSet& dataSet() const { return *dataSet_; }
  Connection& connection() const { return *connection_; }
  // The thread's table of that file number, made (closed) at its first use.
  ThreadTable& table(const TableInfo& table);
  // nullptr when the thread has not used the table.
  ThreadTable* table(int16_t fileNo) const;
  // Every table the thread has used, in file-number order.
  const std::map<int16_t, std::unique_ptr<ThreadTable>>& tables() const { return tables_; }

 private:
  std::shared_ptr<DataSet> dataSet_;  // kept while the thread is connected
  std::unique_ptr<Connection> connection_;
  std::map<int16_t, std::unique_ptr<ThreadTable>> tables_;  // after the connection: closed before it
};

// The calling thread's side of Data Set, made at its first use (with the
// answer of its connection's opening when that fails).
int32_t threadStore(const std::shared_ptr<DataSet>& dataSet, ThreadStore*& out);
// Closes the calling thread's tables of Data Set and its connection.
void leaveThreadStore(const DataSet& dataSet);
// Thread Number's side of Data Set, nullptr when it has none; read it under the
// run lock (to list every thread's open tables).
const ThreadStore* threadStoreOf(int number, const DataSet& dataSet);

}  // namespace corvane
