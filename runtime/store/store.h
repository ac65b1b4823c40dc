// The data set's store: the tables of one data set are tables of one SQLite
// database beside the registry path ("data/corvanezfr" gives
// "data/corvanezfr.sqlite"), with "corvane.tcf" in the same folder as the lock
// file of the open modes. Records are read and written through a Table handle
// per thread and table; each thread has its own Connection, kept with its
// table handles and record buffers in the thread's context (ThreadStore). The answers are the
// file driver's codes (StoreCode); SQL is used in this area only.
//
// Every operation of a Connection or a Table also leaves its answer in this
// thread's last-error register (runtime/core/last_error.h), 0 on success; a
// failure that SQLite reports adds its text "<file>=<SQLite's message>" and
// SQLite's extended result code, which lastText and lastDriverCode keep as well.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/core/error_codes.h"
#include "runtime/store/table_info.h"

struct sqlite3;
struct sqlite3_stmt;

namespace corvane {
namespace store {
class TableSchema;
}

// ---- Answers of the store: the file driver's codes (runtime/core/error_codes.h)
using StoreCode = ErrorCode;
inline constexpr StoreCode kStoreOk = kNoError;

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
  // create, a missing database and lock file are made (the folder must exist);
  // without, either one missing answers 2: a data set whose lock file is gone
  // is not opened behind the back of stations that still hold the old one.
  static int32_t open(std::string_view registryPath, bool create, std::shared_ptr<DataSet>& out);
  // A single-table file (a table's copy, backup or change log) at host path
  // Path, made empty with create. It has no lock file: its open modes and file
  // locks are not shared with other processes (SQLite still keeps its writes whole).
  static int32_t openFile(std::string_view path, bool create, std::shared_ptr<DataSet>& out);

  const std::string& databasePath() const { return databasePath_; }
  const std::string& lockPath() const { return lockPath_; }  // empty for a single-table file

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
  // I/O failure, after which the transaction is rolled back. Begin does not
  // nest: inside a transaction it answers 0 and changes nothing, and the first
  // commit or rollback ends it (the transaction system counts its own levels).
  // Begin drops every table's read-ahead: rows read before the transaction held
  // the data set may have changed meanwhile.
  int32_t begin(int timeoutMs);
  int32_t commit();
  int32_t rollback();
  bool inTransaction() const { return inTransaction_; }
  // Savepoints inside a transaction, newest first: rolling back to the newest
  // undoes what was written since it was set and removes it; releasing keeps
  // the writes and removes it. Outside a transaction, or with none set, 90.
  int32_t savepoint();
  int32_t rollbackToSavepoint();
  int32_t releaseSavepoint();
  int savepoints() const { return savepoints_; }
  // Streamed mode: one transaction that each flush commits and begins again.
  int32_t stream(int timeoutMs);
  int32_t flush();
  int32_t endStream();

  // ---- Whole-data-set maintenance: refused (5) while any other connection,
  // in this process or another, uses the data set. Holds nest: each begin
  // that answered 0 needs its end, and the last end gives the data set back.
  int32_t beginMaintenance();
  void endMaintenance();
  bool holdsMaintenance() const { return maintenance_ > 0; }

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
  // The same for several tables in one transaction: the first must be in the
  // file, the others are passed over when it lacks them. A table missing from
  // the data set is made first.
  int32_t importTables(std::span<const TableInfo* const> tables, const std::string& path);
  // Takes the tables (with their indexes) out of the data set, in one
  // transaction. Tables whose pages cannot be read are forgotten instead.
  int32_t dropTables(std::span<const TableInfo* const> tables);
  // Takes the tables out of the schema without reading their pages, and
  // rewrites the database without them, under the maintenance lock (5 while
  // any other connection uses the data set).
  int32_t forgetTables(std::span<const TableInfo* const> tables);
  // 0 when the table and its indexes are sound, 46 when only indexes are wrong, 90 else.
  int32_t checkTable(const TableInfo& table);
  // Re-builds key Key's index, or every index of the table for key 0.
  int32_t reindexTable(const TableInfo& table, int key = 0);

  // ---- For the table handles
  sqlite3* db() const { return db_; }
  sqlite3_stmt* prepared(const std::string& sql);
  int32_t lastCode() const { return lastCode_; }
  const std::string& lastText() const { return lastText_; }
  const std::string& lastDriverCode() const { return lastDriverCode_; }
  // Maps an SQLite result onto the store's codes; a failure keeps SQLite's
  // message, with File (a table label; empty: the database file) in front.
  int32_t mapError(int sqliteCode, std::string_view file = {});
  // Leaves Code in the last-error register, with the driver's text when the
  // failure came from SQLite during this operation; answers Code.
  int32_t answer(int32_t code);
  // Leaves Code with the store's own driver text in the last-error register; answers Code.
  int32_t refuse(int32_t code, std::string text);
  // Counts this connection's writes, so that read-ahead can tell it is stale.
  uint64_t writeSerial() const { return writeSerial_; }
  void noteWrite() {
    ++writeSerial_;
    dataSet_->noteChange();
  }
  // Changes when another connection commits; asking starts a read.
  int64_t dataVersion();
  // The version of the data the last read saw, without a statement.
  int64_t readVersion();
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
  int maintenance_ = 0;  // nested holds of the maintenance lock
  int busyTimeoutMs_ = 0;
  int streamTimeoutMs_ = 0;
  int savepoints_ = 0;
  int32_t lastCode_ = 0;
  bool driverFailed_ = false;
  std::string lastText_;
  std::string lastDriverCode_;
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

  // ---- The file lock of this station: other stations' locks of the table
  // wait (up to Seconds, with the run lock released) and then answer 32. The
  // lock ends with unlock or close. Writes are not refused by it: the
  // transaction frame serialises them.
  int32_t lock(int seconds);
  int32_t unlock();
  // True when another handle (of this process or another) holds the table's
  // lock; a lock this handle holds stays as it is.
  bool lockedElsewhere() const;

  // ---- Read options for the next read
  void watch() { watchArmed_ = true; }
  void noMemo() { noMemoArmed_ = true; }
  // The next read-ahead takes Rows records in one seek (a list's page); later
  // ones in the same run grow from there. Set key, locate and reset start again
  // from 64 rows, so the hint comes after them.
  void readAhead(int rows);

  // ---- Reading into Record (its memos too when it has a memo buffer)
  // The first record (in key order) whose key values equal Record's; 35 when none.
  int32_t get(int key, const RecordRef& record);
  // The record with this record pointer; 35 when none.
  int32_t getByPointer(int64_t pointer, const RecordRef& record);
  // Forgets the current record (the read by pointer 0): the buffer is left as
  // it is, and a duplicate check then tests it as a new record.
  void forgetCurrent();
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

  // ---- Positions: the key's values and the record pointer (4 bytes). Empty
  // when there is no current record; a record pointer past 32 bits has no
  // position: empty, and 90 with a driver text in the last-error register.
  std::string position(int key) const;
  // Reads the record at Position (key 0: file order) into Record.
  int32_t reget(int key, std::string_view position, const RecordRef& record);
  // Sets the sequence at Position; the record there (if it is still there) comes next.
  int32_t reset(int key, std::string_view position);

  // ---- Counting: records in key Key (optional keys leave empty records out), 0: all
  int32_t count(int key, int64_t& records);
  // Whether any record lies outside key Key (an optional key leaves records
  // with all components empty out); for key 1 one index seek.
  int32_t anyOutside(int key, bool& any);

  // ---- Tests without moving the sequence or the current record
  // 40 when writing Record would duplicate another record in key Key, or with
  // key 0 in any key whose values are unique (kind 1); the current record is
  // not counted (so a put of it is tested); 0 when not.
  int32_t duplicateCheck(int key, const RecordRef& record);
  // Reads into Into the last record in key Key whose first Leading components
  // equal those in Values (the end of a range of numbered keys: the next free
  // number is one more); 35 when none.
  int32_t lastInRange(int key, int leading, const RecordRef& values, const RecordRef& into);

  // ---- Writing
  int32_t add(const RecordRef& record);
  int32_t append(const RecordRef& record) { return add(record); }
  // Writes Record over the current record; 89 when it was read watched and
  // another connection has changed or removed it since.
  int32_t put(const RecordRef& record);
  int32_t remove();
  // Removes every record; the table must be open exclusively, or shared
  // inside a transaction (which holds the data set).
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
  void readRow(sqlite3_stmt* statement, Row& row) const;
  int32_t readOne(sqlite3_stmt* statement, const RecordRef& record, const std::function<void()>& bind);
  int32_t takeRow(Row& row, const RecordRef* record, bool stepping);
  int32_t readMemos(int64_t pointer, const RecordRef& record);
  // The anchor after a step is the current record itself; it is copied out only
  // when the current record changes otherwise.
  void pinAnchor();
  // Key order from the current record on: the key, an anchor there and no read-ahead.
  void anchorAtCurrent(int key, KeyBound bound);
  void dropReadAhead();
  bool readAheadCurrent();
  int32_t seekDuplicate(int key, const std::byte* image, bool& found);
  // This handle's statement of one shape (Shape packs what varies), prepared
  // once; MakeSql gives its text the first time.
  template <class MakeSql>
  sqlite3_stmt* statement(uint64_t shape, MakeSql&& makeSql);
  int32_t answer(int32_t code) { return connection_->answer(code); }

  Connection* connection_;
  const TableInfo* table_;
  const store::TableSchema* schema_;
  bool open_ = false;
  OpenMode mode_ = OpenMode::Shared;
  int lockFd_ = -1;
  bool locked_ = false;
  bool watchArmed_ = false;
  bool noMemoArmed_ = false;
  bool watched_ = false;
  int64_t current_ = 0;
  int64_t currentVersion_ = 0;
  std::vector<std::byte> currentImage_;
  std::vector<std::byte> currentMemos_;  // as read or written; valid when currentMemosKnown_
  bool currentMemosKnown_ = false;
  int key_ = 0;
  std::unique_ptr<Anchor> anchor_;
  bool anchorIsCurrent_ = false;
  bool forward_ = true;
  std::vector<Row> readAhead_;  // rows are kept for their buffers; the first count are current
  std::size_t readAheadCount_ = 0;
  std::size_t readAheadNext_ = 0;
  int readAheadWindow_ = 0;  // rows the next fetch reads
  uint64_t readAheadSerial_ = 0;
  uint64_t readAheadChanges_ = 0;
  int64_t readAheadVersion_ = 0;
  int64_t readAheadChecked_ = 0;  // coarse monotonic clock, nanoseconds
  std::unordered_map<uint64_t, sqlite3_stmt*> statements_;
  std::map<std::string, sqlite3_stmt*> putStatements_;  // by the fields a put writes
};

// ---- Copies of tables and of whole data sets
// Copies Tables (a table and the header table beside it) into a single-table
// file at Path in one read of the data set, while other connections go on
// writing; the file at Path is replaced only once the copy is whole. Refused
// (5) inside a transaction.
int32_t exportTables(Connection& connection, std::span<const TableInfo* const> tables, const std::string& path);
// The bytes the table and its indexes take in the database; -1 when unknown.
int64_t tableBytes(Connection& connection, const TableInfo& table);
// Writes the whole database of Connection's data set into a new file at Path,
// one consistent state of every table, while other connections go on writing;
// refused (5) inside a transaction.
int32_t copyDatabase(Connection& connection, const std::string& path);
// Copies the database file and its log byte for byte to Path (and Path-wal),
// for a database whose pages cannot all be read; under the data set's
// maintenance lock, so 5 while any other connection uses the data set.
int32_t copyDatabaseRaw(Connection& connection, const std::string& path);
// Copies the rows of the table from the database file at Path into the
// (empty) table of Connection's data set, one by one in file order, in one
// transaction. Step hears of each row copied (and its answer other than 0
// stops the copy with that code, all undone), and of a row that could not be
// read or written, with the code the copy ends with.
enum class RowStage : uint8_t { Copied, Read, Write };
using RowStep = std::function<int32_t(RowStage stage, int64_t done, int64_t total, int32_t code)>;
int32_t copyRows(Connection& connection, const TableInfo& table, const std::string& path, const RowStep& step);
// Rebuilds the tables of a damaged database file at Damaged into a new file at
// Output from the rows that can still be read, in record-pointer order: with
// Example (a database holding the same tables in good order) in its tables'
// layout, else in the layout the damaged file declares. Rows on pages that
// cannot be read are lost; a row whose unique key collides with an earlier
// one is left out. 0, 2 when the damaged file is missing, 90 when no table
// could be made (a damaged schema).
int32_t recoverTables(const std::string& damaged, const std::string& output, const std::string& example);
// Checks every table and index of the database file at Path: 0 sound, 46 when
// only indexes are wrong, 90 else, 2 when there is no such file.
int32_t checkDatabase(const std::string& path);
// In the database file at Path, replaces the records of each table of Labels it
// holds by those of the same table in the database at From (none when From
// lacks the file or the table), in one transaction.
int32_t refillTables(const std::string& path, std::span<const std::string_view> labels, const std::string& from);
// Puts the database file at Path in place of the database of the data set at
// RegistryPath (host path without extension), under the data set's
// maintenance lock: 5 while any connection uses it. The file is made durable
// before the rename, so the data set is either the old one or the new, whole.
int32_t replaceDatabase(const std::string& registryPath, const std::string& path);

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
// The calling thread's side of the data set whose database is at Database Path
// when it has one already; nullptr otherwise (nothing is made).
ThreadStore* existingThreadStore(std::string_view databasePath);
// Closes the calling thread's tables of Data Set and its connection.
void leaveThreadStore(const DataSet& dataSet);
// Thread Number's side of Data Set, nullptr when it has none; read it under the
// run lock (to list every thread's open tables).
const ThreadStore* threadStoreOf(int number, const DataSet& dataSet);

// ---- A process's presence in a data set: each running process holds a lock
// byte of its own in the data set's lock file, picked by a key that names the
// process (its host, process id and start), until it ends; a crashed process's
// byte is free at once. Holding again with the same key answers 0; a byte
// another process holds answers 32. A forked child holds nothing of its
// parent's and takes its own. A single-table file has no lock file: 2.
int32_t holdProcessLock(const DataSet& dataSet, uint64_t key);
// True while some process (this one included) holds Key's byte.
bool processLockHeld(const DataSet& dataSet, uint64_t key);

}  // namespace corvane
