// Connections: one thread's link to a data set's database, with SQLite's
// answers mapped to the driver's codes, transactions with the run lock released
// while they wait, and copies, checks and re-indexing of whole tables.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include <fmt/format.h>

#include "runtime/core/last_error.h"
#include "runtime/store/attached.h"
#include "runtime/store/integrity.h"
#include "runtime/store/lock_file.h"
#include "runtime/store/schema.h"
#include "runtime/store/store.h"

namespace corvane {
namespace {

constexpr int kDefaultBusyTimeoutMs = 5000;

// SQLite calls this while another connection holds the lock it needs: wait a
// little with the run lock released, until the connection's time-out.
int busyWait(void* context, int attempts) {
  auto* connection = static_cast<Connection*>(context);
  using Clock = std::chrono::steady_clock;
  thread_local Clock::time_point started;
  if (attempts == 0) started = Clock::now();
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
  if (waited >= connection->busyTimeoutMs()) return 0;
  const auto pause = std::chrono::milliseconds(std::min(1 + attempts, 10));
  whileBlocked([&] { std::this_thread::sleep_for(pause); });
  return 1;
}

}  // namespace

Connection::Connection(DataSet& dataSet, sqlite3* db, int lockFd)
    : dataSet_(&dataSet), db_(db), lockFd_(lockFd), busyTimeoutMs_(kDefaultBusyTimeoutMs) {
  sqlite3_busy_handler(db_, busyWait, this);
}

Connection::~Connection() {
  for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
  if (inTransaction_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db_);
  if (lockFd_ >= 0) ::close(lockFd_);
}

int32_t Connection::mapError(int sqliteCode, std::string_view file) {
  switch (sqliteCode & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
      lastCode_ = kStoreOk;
      break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      lastCode_ = kFileLocked;
      break;
    case SQLITE_CONSTRAINT:
      lastCode_ = sqliteCode == SQLITE_CONSTRAINT_UNIQUE || sqliteCode == SQLITE_CONSTRAINT_PRIMARYKEY
                      ? kDuplicateKey
                      : kDriverError;
      break;
    case SQLITE_NOTADB:
      lastCode_ = kInvalidDataFile;
      break;
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
      lastCode_ = kAccessDenied;
      break;
    case SQLITE_CANTOPEN:
      lastCode_ = kFileNotFound;
      break;
    default:
      lastCode_ = kDriverError;
  }
  if (lastCode_ != kStoreOk) {
    driverFailed_ = true;
    const char* message = sqlite3_errmsg(db_);
    // The message of the connection's last call, unless that call was not the failing one.
    if ((sqlite3_extended_errcode(db_) & 0xFF) != (sqliteCode & 0xFF)) message = sqlite3_errstr(sqliteCode);
    lastText_ = fmt::format("{}={}", file.empty() ? std::filesystem::path(dataSet_->databasePath()).filename().string()
                                                  : std::string(file),
                            message);
    lastDriverCode_ = std::to_string(sqliteCode);
  }
  return lastCode_;
}

int32_t Connection::refuse(int32_t code, std::string text) {
  lastCode_ = code;
  lastText_ = std::move(text);
  lastDriverCode_.clear();
  driverFailed_ = true;
  return answer(code);
}

int32_t Connection::answer(int32_t code) {
  if (code != kStoreOk && driverFailed_) {
    setErrorCode(code, lastText_, lastDriverCode_);
  } else {
    setErrorCode(code);
  }
  driverFailed_ = false;
  return code;
}

int32_t Connection::exec(const char* sql) { return mapError(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr)); }

int32_t Connection::execBlocking(const char* sql) {
  int rc = SQLITE_OK;
  whileBlocked([&] { rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); });
  return mapError(rc);
}

sqlite3_stmt* Connection::prepared(const std::string& sql) {
  auto found = statements_.find(sql);
  if (found != statements_.end()) return found->second;
  sqlite3_stmt* statement = nullptr;
  const int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                    &statement, nullptr);
  if (rc != SQLITE_OK) {
    mapError(rc);
    return nullptr;
  }
  statements_.emplace(sql, statement);
  return statement;
}

// PRAGMA data_version reads the database header, so the pager notices another
// connection's commit; the file control then answers without a statement.
int64_t Connection::dataVersion() {
  sqlite3_stmt* statement = prepared("PRAGMA data_version");
  if (statement == nullptr) return -1;
  const bool read = sqlite3_step(statement) == SQLITE_ROW;
  sqlite3_reset(statement);
  return read ? readVersion() : -1;
}

int64_t Connection::readVersion() {
  unsigned int version = 0;
  if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK) return -1;
  return version;
}

int32_t Connection::begin(int timeoutMs) {
  if (inTransaction_) return answer(kStoreOk);
  const int previous = busyTimeoutMs_;
  busyTimeoutMs_ = timeoutMs;
  int32_t code = execBlocking("BEGIN IMMEDIATE");
  busyTimeoutMs_ = previous;
  if (code == kStoreOk) {
    inTransaction_ = true;
    savepoints_ = 0;
    ++writeSerial_;  // read-ahead from before the data set was held is not trusted
  } else if (code != kFileLocked) {
    code = kCannotLogTransaction;  // the journal cannot be started
  }
  return answer(lastCode_ = code);
}

int32_t Connection::commit() {
  if (!inTransaction_) return answer(kStoreOk);
  const int32_t code = execBlocking("COMMIT");
  if (code == kStoreOk) {
    inTransaction_ = false;
    dataSet_->noteChange();
  } else if (code != kFileLocked) {
    const std::string text = lastText_, driverCode = lastDriverCode_;
    rollback();  // an I/O failure: nothing of the transaction stays
    lastText_ = text, lastDriverCode_ = driverCode;
    driverFailed_ = true;
    return answer(lastCode_ = kDriverError);
  }
  return answer(code);
}

int32_t Connection::rollback() {
  if (!inTransaction_) return answer(kStoreOk);
  inTransaction_ = false;
  savepoints_ = 0;
  noteWrite();
  return answer(exec("ROLLBACK"));
}

int32_t Connection::savepoint() {
  if (!inTransaction_) return answer(kDriverError);
  if (exec(fmt::format("SAVEPOINT s{}", savepoints_ + 1).c_str()) == kStoreOk) ++savepoints_;
  return answer(lastCode_);
}

int32_t Connection::rollbackToSavepoint() {
  if (!inTransaction_ || savepoints_ == 0) return answer(kDriverError);
  noteWrite();
  if (exec(fmt::format("ROLLBACK TO s{}", savepoints_).c_str()) != kStoreOk) return answer(lastCode_);
  return releaseSavepoint();
}

int32_t Connection::releaseSavepoint() {
  if (!inTransaction_ || savepoints_ == 0) return answer(kDriverError);
  if (exec(fmt::format("RELEASE s{}", savepoints_).c_str()) == kStoreOk) --savepoints_;
  return answer(lastCode_);
}

int32_t Connection::stream(int timeoutMs) {
  streamTimeoutMs_ = timeoutMs;
  const int32_t code = begin(timeoutMs);
  streaming_ = code == kStoreOk;
  return code;
}

int32_t Connection::flush() {
  if (!streaming_) return answer(kStoreOk);
  if (const int32_t code = commit(); code != kStoreOk) return code;
  const int32_t code = begin(streamTimeoutMs_);
  streaming_ = code == kStoreOk;
  return code;
}

int32_t Connection::endStream() {
  streaming_ = false;
  return commit();
}

int32_t Connection::beginMaintenance() {
  // Work that needs the data set alone may run inside a caller's hold of it
  // (the start-up recovery holds it throughout): the lock is counted, and only
  // the outermost end gives it up.
  if (maintenance_ == 0 && lockFd_ >= 0 && !lockByte(lockFd_, kDataSetLockByte, LockKind::Write))
    return answer(kAccessDenied);
  ++maintenance_;
  return answer(kStoreOk);
}

void Connection::endMaintenance() {
  if (maintenance_ == 0 || --maintenance_ > 0) return;
  if (lockFd_ >= 0) lockByte(lockFd_, kDataSetLockByte, LockKind::Read);
}

int32_t Connection::createTable(const TableInfo& table) {
  const store::TableSchema& schema = store::schemaOf(table);
  const bool own = !inTransaction_;
  if (own && begin(busyTimeoutMs_) != kStoreOk) return answer(lastCode_);
  int32_t code = exec(fmt::format("DROP TABLE IF EXISTS main.{}", schema.name()).c_str());
  for (const std::string& statement : schema.createStatements("main"))
    if (code == kStoreOk) code = exec(statement.c_str());
  noteWrite();
  if (!own) return answer(code);
  if (code != kStoreOk) {
    rollback();
    return answer(code);
  }
  return answer(commit());
}

namespace {

int32_t layoutIn(Connection& connection, const store::TableSchema& schema, const std::string& database) {
  sqlite3_stmt* statement = nullptr;
  const std::string sql = fmt::format("PRAGMA {}.table_info({})", database, schema.name());
  if (sqlite3_prepare_v2(connection.db(), sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
    return connection.mapError(sqlite3_errcode(connection.db()));
  std::vector<std::string> columns;
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
    columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
  sqlite3_finalize(statement);
  if (rc != SQLITE_DONE) return connection.mapError(rc);
  if (columns.empty()) return kFileNotFound;
  return columns == schema.columns() ? kStoreOk : kInvalidDeclaration;
}

}  // namespace

int32_t Connection::checkLayout(const TableInfo& table) { return answer(layoutIn(*this, store::schemaOf(table), "main")); }

int32_t Connection::exportTable(const TableInfo& table, const std::string& path) {
  const TableInfo* tables[] = {&table};
  return exportTables(*this, tables, path);
}

int32_t Connection::importTable(const TableInfo& table, const std::string& path) {
  const TableInfo* tables[] = {&table};
  return importTables(tables, path);
}

int32_t Connection::importTables(std::span<const TableInfo* const> tables, const std::string& path) {
  if (inTransaction_) return answer(kAccessDenied);
  if (tables.empty()) return answer(kStoreOk);
  if (!std::filesystem::exists(path)) return answer(kFileNotFound);
  const store::Attached copy(*this, path);
  if (copy.code() != kStoreOk) return answer(copy.code());
  if (const int32_t code = layoutIn(*this, store::schemaOf(*tables.front()), "copy"); code != kStoreOk)
    return answer(code == kFileNotFound ? kInvalidDeclaration : code);
  if (const int32_t code = begin(busyTimeoutMs_); code != kStoreOk) return answer(code);
  int32_t code = kStoreOk;
  for (const TableInfo* table : tables) {
    const store::TableSchema& schema = store::schemaOf(*table);
    if (table != tables.front() && layoutIn(*this, schema, "copy") != kStoreOk) continue;
    // A table that was taken out of the data set comes back with its indexes.
    if (layoutIn(*this, schema, "main") == kFileNotFound) {
      for (const std::string& statement : schema.createStatements("main"))
        if (code == kStoreOk) code = exec(statement.c_str());
    } else if (code == kStoreOk) {
      code = exec(fmt::format("DELETE FROM main.{}", schema.name()).c_str());
    }
    if (code == kStoreOk)
      code = exec(fmt::format("INSERT INTO main.{0} SELECT * FROM copy.{0}", schema.name()).c_str());
  }
  noteWrite();
  if (code != kStoreOk) {
    rollback();
    return answer(code);
  }
  return answer(commit());
}

int32_t Connection::dropTables(std::span<const TableInfo* const> tables) {
  if (inTransaction_) return answer(kAccessDenied);
  if (const int32_t code = begin(busyTimeoutMs_); code != kStoreOk) return answer(code);
  int32_t code = kStoreOk;
  for (const TableInfo* table : tables)
    if (code == kStoreOk) code = exec(fmt::format("DROP TABLE IF EXISTS main.{}", store::schemaOf(*table).name()).c_str());
  noteWrite();
  if (code == kStoreOk) return answer(commit());
  rollback();
  return code == kDriverError ? forgetTables(tables) : answer(code);
}

int32_t Connection::forgetTables(std::span<const TableInfo* const> tables) {
  // A table whose pages cannot be read cannot be dropped page by page: its
  // entries leave the schema, and the rewrite of the database that follows
  // leaves its pages behind. The rewrite needs the data set alone.
  if (const int32_t code = beginMaintenance(); code != kStoreOk) return answer(code);
  int32_t code = exec("BEGIN IMMEDIATE");
  if (code == kStoreOk) code = exec("PRAGMA writable_schema = ON");
  sqlite3_stmt* statement = nullptr;
  if (code == kStoreOk)
    code = mapError(sqlite3_prepare_v2(db_, "DELETE FROM main.sqlite_schema WHERE tbl_name = ?", -1, &statement, nullptr));
  for (const TableInfo* table : tables) {
    if (code != kStoreOk) break;
    sqlite3_bind_text(statement, 1, table->label.data(), static_cast<int>(table->label.size()), SQLITE_TRANSIENT);
    code = mapError(sqlite3_step(statement));
    sqlite3_reset(statement);
  }
  sqlite3_finalize(statement);
  exec("PRAGMA writable_schema = OFF");
  if (code == kStoreOk) code = exec("COMMIT");
  else exec("ROLLBACK");
  if (code == kStoreOk) code = execBlocking("VACUUM");
  noteWrite();
  endMaintenance();
  return answer(code);
}

int32_t Connection::checkTable(const TableInfo& table) {
  sqlite3_stmt* statement = nullptr;
  const std::string sql = fmt::format("PRAGMA main.integrity_check({})", store::schemaOf(table).name());
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return answer(mapError(sqlite3_errcode(db_)));
  int rc = SQLITE_OK;
  const int32_t code = store::integrityAnswer(statement, rc);
  sqlite3_finalize(statement);
  if (rc != SQLITE_DONE) return answer(mapError(rc));
  return answer(code);
}

int32_t Connection::reindexTable(const TableInfo& table, int key) {
  if (key < 0 || key > table.keyCount()) return answer(kInvalidDeclaration);
  noteWrite();
  const store::TableSchema& schema = store::schemaOf(table);
  return answer(exec(fmt::format("REINDEX main.{}", key == 0 ? schema.name() : schema.indexName(key)).c_str()));
}

}  // namespace corvane
