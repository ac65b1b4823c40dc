// Copies of whole tables beside the ones a connection makes itself: a table
// with its header table into a single-table file, and the bytes a table takes.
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
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  const store::Attached copy(connection, path);
  if (copy.code() != kStoreOk) return connection.answer(copy.code());
  sqlite3* db = connection.db();
  const auto run = [&](const std::string& sql) {
    return connection.mapError(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr));
  };
  // The copy is one file that travels alone: no log beside it.
  if (run("PRAGMA copy.journal_mode = DELETE") != kStoreOk) return connection.answer(connection.lastCode());
  // One transaction: the tables are copied as they stood at one moment.
  if (run("BEGIN") != kStoreOk) return connection.answer(connection.lastCode());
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
    std::filesystem::remove(path, ignored);
    return connection.answer(code);
  }
  int rc = SQLITE_OK;
  whileBlocked([&] { rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); });
  return connection.answer(connection.mapError(rc));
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
