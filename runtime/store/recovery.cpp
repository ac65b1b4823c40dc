// Rebuilding the tables of a damaged database file from the rows SQLite can
// still read of it: each table is read in record-pointer order, and where a
// page cannot be read the search goes on from the first readable record past
// it; the rows go into a new file in the tables' good layout.
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include <fmt/format.h>

#include "runtime/store/attached.h"
#include "runtime/store/schema.h"
#include "runtime/store/store.h"

namespace corvane {
namespace {

// A folder of its own under the temporary folder, removed with the object.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-recover-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A database opened by the recovery alone, closed with the object.
class Database {
 public:
  explicit Database(const std::string& path) { rc_ = sqlite3_open_v2(path.c_str(), &db_, kFlags, nullptr); }
  ~Database() { sqlite3_close(db_); }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  bool opened() const { return rc_ == SQLITE_OK; }
  sqlite3* db() const { return db_; }
  int exec(const std::string& sql) const { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }

 private:
  static constexpr int kFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  sqlite3* db_ = nullptr;
  int rc_ = SQLITE_OK;
};

struct SchemaRow {
  std::string type;
  std::string name;
  std::string sql;
};

// The tables and indexes a schema declares, tables first; the recovery's own
// leftovers and SQLite's internal tables are passed over, and so is any
// statement that is not a plain creation.
std::vector<SchemaRow> schemaOf(sqlite3* db, const std::string& database) {
  std::vector<SchemaRow> rows;
  sqlite3_stmt* statement = nullptr;
  const std::string sql = fmt::format(
      "SELECT type, name, sql FROM {}.sqlite_schema WHERE type IN ('table', 'index') AND sql IS NOT NULL "
      "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
      "ORDER BY type = 'index', rowid",
      database);
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return rows;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    SchemaRow row{reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                  reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)),
                  reinterpret_cast<const char*>(sqlite3_column_text(statement, 2))};
    const bool creation = row.sql.starts_with("CREATE TABLE ") || row.sql.starts_with("CREATE INDEX ") ||
                          row.sql.starts_with("CREATE UNIQUE INDEX ");
    if (creation) rows.push_back(std::move(row));
  }
  sqlite3_finalize(statement);
  return rows;
}

std::vector<std::string> columnsOf(sqlite3* db, const std::string& database, const std::string& table) {
  std::vector<std::string> columns;
  sqlite3_stmt* statement = nullptr;
  const std::string sql = fmt::format("PRAGMA {}.table_info({})", database, store::quoted(table));
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return columns;
  while (sqlite3_step(statement) == SQLITE_ROW)
    columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
  sqlite3_finalize(statement);
  return columns;
}

// What a read at or after a record pointer finds.
enum class Probe { Row, End, Damaged };

// The first record at or after From, read through the table's own pages only.
Probe probe(sqlite3_stmt* first, int64_t from, int64_t& found) {
  sqlite3_reset(first);
  sqlite3_bind_int64(first, 1, from);
  const int rc = sqlite3_step(first);
  if (rc == SQLITE_ROW) {
    found = sqlite3_column_int64(first, 0);
    return Probe::Row;
  }
  return rc == SQLITE_DONE ? Probe::End : Probe::Damaged;
}

// The first readable record past Last when the read after it failed: the
// bound of the damaged pages is found by doubling steps and then halving them
// (a read lands in the damaged pages up to their last pointer and past them
// after it). False when nothing readable follows.
bool nextReadable(sqlite3_stmt* first, int64_t last, int64_t& found) {
  constexpr int64_t kHighest = int64_t{1} << 62;
  int64_t low = last;  // reads at low + 1 .. failing so far
  int64_t step = 1;
  int64_t high = 0;
  for (;; step *= 2) {
    if (step > kHighest - low) return false;
    const Probe result = probe(first, low + step, found);
    if (result == Probe::Damaged) continue;
    if (result == Probe::End && step == 1) return false;
    high = low + step;
    low += step / 2;
    break;
  }
  // Reads at low + 1 fail (or low is Last), reads at high do not.
  while (high - low > 1) {
    const int64_t middle = low + (high - low) / 2;
    int64_t row = 0;
    if (probe(first, middle, row) == Probe::Damaged) low = middle;
    else high = middle;
  }
  return probe(first, high, found) == Probe::Row;
}

// Copies every readable row of the table from the damaged database Source
// into Target by the columns both have; a row that cannot be read is left
// out. The two are apart, so that a read failing in one cannot undo the other's writes.
void copyReadable(sqlite3* source, sqlite3* target, const std::string& name) {
  const std::vector<std::string> damaged = columnsOf(source, "main", name);
  std::string list, values;
  for (const std::string& column : columnsOf(target, "main", name))
    if (std::find(damaged.begin(), damaged.end(), column) != damaged.end()) {
      list += (list.empty() ? "" : ", ") + store::quoted(column);
      values += values.empty() ? "?" : ", ?";
    }
  if (list.empty()) return;
  const std::string table = store::quoted(name);
  sqlite3_stmt* scan = nullptr;
  sqlite3_stmt* first = nullptr;
  sqlite3_stmt* read = nullptr;
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(source, fmt::format("SELECT rowid FROM main.{} NOT INDEXED WHERE rowid >= ? ORDER BY rowid", table).c_str(),
                     -1, &scan, nullptr);
  sqlite3_prepare_v2(
      source, fmt::format("SELECT rowid FROM main.{} NOT INDEXED WHERE rowid >= ? ORDER BY rowid LIMIT 1", table).c_str(),
      -1, &first, nullptr);
  sqlite3_prepare_v2(source, fmt::format("SELECT {} FROM main.{} WHERE rowid = ?", list, table).c_str(), -1, &read,
                     nullptr);
  sqlite3_prepare_v2(target, fmt::format("INSERT OR IGNORE INTO main.{} ({}) VALUES ({})", table, list, values).c_str(),
                     -1, &insert, nullptr);
  if (scan != nullptr && first != nullptr && read != nullptr && insert != nullptr) {
    int64_t last = -(int64_t{1} << 61);  // below every record pointer the system writes
    sqlite3_bind_int64(scan, 1, last);
    for (;;) {
      const int rc = sqlite3_step(scan);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) {
        int64_t next = 0;
        if (!nextReadable(first, last, next)) break;
        // From the readable record itself: a search for the one before it
        // would land in the damaged pages again.
        sqlite3_reset(scan);
        sqlite3_bind_int64(scan, 1, next);
        continue;
      }
      last = sqlite3_column_int64(scan, 0);
      sqlite3_bind_int64(read, 1, last);
      // A row whose own pages are damaged stays out.
      if (sqlite3_step(read) == SQLITE_ROW) {
        for (int column = 0; column < sqlite3_column_count(read); ++column)
          sqlite3_bind_value(insert, column + 1, sqlite3_column_value(read, column));
        sqlite3_step(insert);
        sqlite3_reset(insert);
      }
      sqlite3_reset(read);
    }
  }
  sqlite3_finalize(scan);
  sqlite3_finalize(first);
  sqlite3_finalize(read);
  sqlite3_finalize(insert);
}

// Writes the tables of Rows into Target and fills each from Source; 0 or 90.
int32_t pour(const Database& source, const Database& target, const std::vector<SchemaRow>& rows) {
  if (target.exec("PRAGMA journal_mode = DELETE") != SQLITE_OK || target.exec("BEGIN") != SQLITE_OK)
    return kDriverError;
  int tables = 0;
  // Indexes before the rows, so that a row whose unique key collides is left out.
  for (const SchemaRow& row : rows) {
    if (target.exec(row.sql) != SQLITE_OK) continue;
    if (row.type == "table") ++tables;
  }
  for (const SchemaRow& row : rows)
    if (row.type == "table") copyReadable(source.db(), target.db(), row.name);
  if (tables == 0 || target.exec("COMMIT") != SQLITE_OK) return kDriverError;
  return kStoreOk;
}

}  // namespace

int32_t recoverTables(const std::string& damaged, const std::string& output, const std::string& example) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(damaged, error)) return kFileNotFound;
  const ScratchFolder scratchFolder;
  if (scratchFolder.path().empty()) return kDriverError;
  // The rows are read from a copy of its own (with the log beside it), so the
  // damaged file stays exactly as it was saved.
  const std::string copy = scratchFolder.path() + "/damaged";
  std::filesystem::copy_file(damaged, copy, error);
  if (error) return kDriverError;
  if (std::filesystem::exists(damaged + "-wal", error)) std::filesystem::copy_file(damaged + "-wal", copy + "-wal", error);

  const std::string part = store::partName(output);
  std::filesystem::remove(part, error);
  int32_t code = kStoreOk;
  {
    const Database source(copy);
    const Database target(part);
    if (!source.opened()) return kDriverError;
    if (!target.opened()) return kAccessDenied;
    // The layout comes from the good example when there is one, else from what
    // the damaged file itself declares (a damaged schema leaves nothing to read).
    std::vector<SchemaRow> rows;
    if (!example.empty() && std::filesystem::is_regular_file(example, error)) {
      const Database model(example);
      if (model.opened()) rows = schemaOf(model.db(), "main");
    }
    if (rows.empty()) rows = schemaOf(source.db(), "main");
    code = pour(source, target, rows);
  }
  if (code == kStoreOk) code = store::publish(part, output);
  if (code != kStoreOk) std::filesystem::remove(part, error);
  return code;
}

}  // namespace corvane
