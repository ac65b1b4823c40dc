// Copies of whole tables beside the ones a connection makes itself: a table
// with its header table into a single-table file, the database's bytes when
// its pages cannot be read, a table's rows from a copy row by row, and the
// bytes a table takes.
#include <sqlite3.h>

#include <filesystem>

#include <fmt/format.h>

#include "runtime/store/attached.h"
#include "runtime/store/lock_file.h"
#include "runtime/store/schema.h"
#include "runtime/store/store.h"

namespace corvane {

int32_t exportTables(Connection& connection, std::span<const TableInfo* const> tables, const std::string& path) {
  if (connection.inTransaction()) return connection.answer(kAccessDenied);
  // Written under a temporary name: the file it replaces stays until the copy is whole.
  const std::string part = store::partName(path);
  std::error_code ignored;
  std::filesystem::remove(part, ignored);
  store::Attached copy(connection, part);
  if (copy.code() != kStoreOk) return connection.answer(copy.code());
  sqlite3* db = connection.db();
  const auto run = [&](const std::string& sql) {
    return connection.mapError(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr));
  };
  const auto fail = [&](int32_t code) {
    copy.detach();
    std::filesystem::remove(part, ignored);
    return connection.answer(code);
  };
  // The copy is one file that travels alone: no log beside it.
  if (run("PRAGMA copy.journal_mode = DELETE") != kStoreOk) return fail(connection.lastCode());
  // One read transaction: the tables are copied as they stood at one moment,
  // while other connections go on writing.
  if (run("BEGIN") != kStoreOk) return fail(connection.lastCode());
  int32_t code = kStoreOk;
  for (const TableInfo* table : tables) {
    const store::TableSchema& schema = store::schemaOf(*table);
    for (const std::string& statement : schema.createStatements("copy"))
      if (code == kStoreOk) code = run(statement);
    if (code == kStoreOk)
      code = run(fmt::format("INSERT INTO copy.{0} SELECT * FROM main.{0} ORDER BY _ptr", schema.name()));
  }
  if (code != kStoreOk) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return fail(code);
  }
  int rc = SQLITE_OK;
  whileBlocked([&] { rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); });
  if (const int32_t committed = connection.mapError(rc); committed != kStoreOk) return fail(committed);
  copy.detach();
  if (const int32_t published = store::publish(part, path); published != kStoreOk) return fail(published);
  return connection.answer(kStoreOk);
}

int32_t copyDatabaseRaw(Connection& connection, const std::string& path) {
  if (connection.inTransaction()) return connection.answer(kAccessDenied);
  if (const int32_t code = connection.beginMaintenance(); code != kStoreOk) return code;
  // Alone with the database: its file and its log are copied as their bytes
  // stand, without reading a page through SQLite.
  const std::string& database = connection.dataSet().databasePath();
  const std::string part = store::partName(path);
  std::error_code error;
  std::filesystem::remove(path + "-wal", error);
  std::filesystem::remove(path + "-shm", error);
  int32_t code = kStoreOk;
  if (std::filesystem::exists(database + "-wal", error)) {
    std::filesystem::copy_file(database + "-wal", path + "-wal", std::filesystem::copy_options::overwrite_existing,
                               error);
    if (error) code = kDriverError;
  }
  if (code == kStoreOk) {
    std::filesystem::copy_file(database, part, std::filesystem::copy_options::overwrite_existing, error);
    code = error ? kDriverError : store::publish(part, path);
  }
  connection.endMaintenance();
  if (code != kStoreOk) std::filesystem::remove(part, error);
  return code == kStoreOk ? connection.answer(kStoreOk) : connection.refuse(code, "copy of " + database + " failed");
}

int32_t copyRows(Connection& connection, const TableInfo& table, const std::string& path, const RowStep& step) {
  if (connection.inTransaction()) return connection.answer(kAccessDenied);
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return connection.answer(kFileNotFound);
  const store::Attached copy(connection, path);
  if (copy.code() != kStoreOk) return connection.answer(copy.code());
  const store::TableSchema& schema = store::schemaOf(table);
  sqlite3* db = connection.db();
  sqlite3_stmt* rows = nullptr;
  sqlite3_stmt* insert = nullptr;
  int64_t total = 0;
  {
    sqlite3_stmt* count = nullptr;
    if (sqlite3_prepare_v2(db, fmt::format("SELECT count(*) FROM copy.{}", schema.name()).c_str(), -1, &count,
                           nullptr) != SQLITE_OK)
      return connection.answer(connection.mapError(sqlite3_errcode(db)));
    if (sqlite3_step(count) == SQLITE_ROW) total = sqlite3_column_int64(count, 0);
    sqlite3_finalize(count);
  }
  if (const int32_t code = connection.begin(connection.busyTimeoutMs()); code != kStoreOk) return code;
  // Row by row in file order, so that the copy goes as far as the old file can be read.
  int32_t code = connection.mapError(sqlite3_prepare_v2(
      db, fmt::format("SELECT _ptr FROM copy.{} ORDER BY _ptr", schema.name()).c_str(), -1, &rows, nullptr));
  if (code == kStoreOk)
    code = connection.mapError(sqlite3_prepare_v2(
        db, fmt::format("INSERT INTO main.{0} SELECT * FROM copy.{0} WHERE _ptr = ?", schema.name()).c_str(), -1,
        &insert, nullptr));
  int64_t done = 0;
  while (code == kStoreOk) {
    const int rc = sqlite3_step(rows);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) {
      code = connection.mapError(rc);
      if (step) step(RowStage::Read, done, total, code);
      break;
    }
    sqlite3_bind_int64(insert, 1, sqlite3_column_int64(rows, 0));
    const int inserted = sqlite3_step(insert);
    sqlite3_reset(insert);
    if (inserted != SQLITE_DONE) {
      code = connection.mapError(inserted);
      if (step) step(RowStage::Write, done, total, code);
      break;
    }
    ++done;
    if (step) code = step(RowStage::Copied, done, total, kStoreOk);
  }
  sqlite3_finalize(rows);
  sqlite3_finalize(insert);
  connection.noteWrite();
  if (code != kStoreOk) {
    connection.rollback();
    return connection.answer(code);
  }
  return connection.answer(connection.commit());
}

int64_t tableBytes(Connection& connection, const TableInfo& table) {
  // The table's own pages and those of its indexes, whose schema rows name it.
  sqlite3_stmt* statement = connection.prepared(
      "SELECT coalesce(sum(pgsize), 0) FROM dbstat('main') "
      "WHERE name IN (SELECT name FROM main.sqlite_schema WHERE tbl_name = ?)");
  if (statement == nullptr) return -1;
  sqlite3_bind_text(statement, 1, table.label.data(), static_cast<int>(table.label.size()), SQLITE_TRANSIENT);
  const int rc = sqlite3_step(statement);
  const int64_t bytes = rc == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
  sqlite3_reset(statement);
  return bytes;
}

}  // namespace corvane
