// Copies of a whole data set: its database written into a new file in one
// consistent state, the new file checked and refilled, and put in place of
// another data set's database under that data set's maintenance lock.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include <fmt/format.h>

#include "runtime/store/attached.h"
#include "runtime/store/integrity.h"
#include "runtime/store/lock_file.h"
#include "runtime/store/schema.h"
#include "runtime/store/store.h"

namespace corvane {
namespace {

// A database file opened on its own, outside any data set: no lock file, no log mode set.
class LoneDatabase {
 public:
  LoneDatabase(const std::string& path, int flags) {
    rc_ = sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  }
  ~LoneDatabase() { sqlite3_close(db_); }
  LoneDatabase(const LoneDatabase&) = delete;
  LoneDatabase& operator=(const LoneDatabase&) = delete;
  bool opened() const { return rc_ == SQLITE_OK; }
  sqlite3* db() const { return db_; }
  int exec(const std::string& sql) const { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }

 private:
  sqlite3* db_ = nullptr;
  int rc_ = SQLITE_OK;
};

int32_t codeOf(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW: return kStoreOk;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return kFileLocked;
    case SQLITE_CANTOPEN: return kFileNotFound;
    case SQLITE_NOTADB: return kInvalidDataFile;
    case SQLITE_READONLY:
    case SQLITE_PERM: return kAccessDenied;
    default: return kDriverError;
  }
}

bool tableIn(sqlite3* db, const std::string& schema, std::string_view label) {
  sqlite3_stmt* statement = nullptr;
  const std::string sql = fmt::format("SELECT 1 FROM {}.sqlite_schema WHERE type = 'table' AND name = ?", schema);
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return false;
  sqlite3_bind_text(statement, 1, label.data(), static_cast<int>(label.size()), SQLITE_TRANSIENT);
  const bool found = sqlite3_step(statement) == SQLITE_ROW;
  sqlite3_finalize(statement);
  return found;
}

}  // namespace

bool store::durable(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

int32_t store::publish(const std::string& part, const std::string& path) {
  if (!durable(part)) return kDriverError;
  std::error_code error;
  std::filesystem::rename(part, path, error);
  if (error) return kDriverError;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  durable(folder.empty() ? std::string(".") : folder.string());
  return kStoreOk;
}

int32_t copyDatabase(Connection& connection, const std::string& path) {
  if (connection.inTransaction()) return connection.answer(kAccessDenied);
  // Written under a temporary name: the file it replaces stays until the copy is whole.
  const std::string part = store::partName(path);
  std::error_code ignored;
  std::filesystem::remove(part, ignored);
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(connection.db(), "VACUUM main INTO ?", -1, &statement, nullptr) != SQLITE_OK)
    return connection.answer(connection.mapError(sqlite3_errcode(connection.db())));
  sqlite3_bind_text(statement, 1, part.c_str(), -1, SQLITE_TRANSIENT);
  int rc = SQLITE_OK;
  whileBlocked([&] { rc = sqlite3_step(statement); });
  sqlite3_finalize(statement);
  int32_t code = connection.mapError(rc);
  if (code == kStoreOk) code = store::publish(part, path);
  if (code != kStoreOk) std::filesystem::remove(part, ignored);
  return connection.answer(code);
}

int32_t checkDatabase(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return kFileNotFound;
  const LoneDatabase database(path, SQLITE_OPEN_READONLY);
  if (!database.opened()) return kInvalidDataFile;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(database.db(), "PRAGMA integrity_check", -1, &statement, nullptr) != SQLITE_OK)
    return codeOf(sqlite3_errcode(database.db()));
  int rc = SQLITE_OK;
  const int32_t code = store::integrityAnswer(statement, rc);
  sqlite3_finalize(statement);
  if (rc != SQLITE_DONE) return codeOf(rc) == kStoreOk ? kDriverError : codeOf(rc);
  return code;
}

int32_t refillTables(const std::string& path, std::span<const std::string_view> labels, const std::string& from) {
  const LoneDatabase database(path, SQLITE_OPEN_READWRITE);
  if (!database.opened()) return codeOf(sqlite3_errcode(database.db()));
  std::error_code error;
  const bool haveSource = !from.empty() && std::filesystem::is_regular_file(from, error);
  if (haveSource) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(database.db(), "ATTACH DATABASE ? AS source", -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, from.c_str(), -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) return codeOf(rc);
  }
  if (const int rc = database.exec("BEGIN IMMEDIATE"); rc != SQLITE_OK) return codeOf(rc);
  int rc = SQLITE_OK;
  for (const std::string_view label : labels) {
    if (rc != SQLITE_OK || !tableIn(database.db(), "main", label)) continue;
    const std::string name = store::quoted(label);
    rc = database.exec(fmt::format("DELETE FROM main.{}", name));
    if (rc == SQLITE_OK && haveSource && tableIn(database.db(), "source", label))
      rc = database.exec(fmt::format("INSERT INTO main.{0} SELECT * FROM source.{0}", name));
  }
  if (rc != SQLITE_OK) {
    const int32_t code = codeOf(rc);
    database.exec("ROLLBACK");
    return code;
  }
  return codeOf(database.exec("COMMIT"));
}

int32_t replaceDatabase(const std::string& registryPath, const std::string& path) {
  std::shared_ptr<DataSet> target;
  if (const int32_t code = DataSet::open(registryPath, true, target); code != kStoreOk) return code;
  std::unique_ptr<Connection> connection;
  if (const int32_t code = target->connect(connection); code != kStoreOk) return code;
  if (const int32_t code = connection->beginMaintenance(); code != kStoreOk) return code;
  // Alone with the old database: fold its log into it and leave log mode, so no
  // log of the old file is left for the new one to take up.
  sqlite3* db = connection->db();
  int32_t code = connection->mapError(sqlite3_exec(db, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr));
  const std::string& database = target->databasePath();
  std::error_code error;
  if (code == kStoreOk) {
    std::filesystem::remove(database + "-wal", error);
    std::filesystem::remove(database + "-shm", error);
    if (!store::durable(path)) code = kDriverError;
  }
  if (code == kStoreOk) {
    std::filesystem::rename(path, database, error);
    if (error) code = kDriverError;
  }
  if (code == kStoreOk) {
    const std::filesystem::path folder = std::filesystem::path(database).parent_path();
    store::durable(folder.empty() ? std::string(".") : folder.string());
  }
  connection->endMaintenance();
  return connection->answer(code);
}

}  // namespace corvane
