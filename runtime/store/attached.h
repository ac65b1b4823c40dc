// A second database attached to a connection for as long as the object lives:
// a single-table file as "copy", or another data set's database. Internal to the store.
#pragma once

#include <sqlite3.h>

#include <string>

#include "runtime/store/store.h"

namespace corvane::store {

class Attached {
 public:
  Attached(Connection& connection, const std::string& path, const char* as = "copy")
      : connection_(connection), as_(as) {
    sqlite3_stmt* statement = nullptr;
    const std::string sql = std::string("ATTACH DATABASE ? AS ") + as_;
    sqlite3_prepare_v2(connection.db(), sql.c_str(), -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, path.c_str(), -1, SQLITE_TRANSIENT);
    code_ = connection.mapError(sqlite3_step(statement));
    sqlite3_finalize(statement);
  }
  ~Attached() {
    if (code_ == kStoreOk)
      sqlite3_exec(connection_.db(), (std::string("DETACH DATABASE ") + as_).c_str(), nullptr, nullptr, nullptr);
  }
  Attached(const Attached&) = delete;
  Attached& operator=(const Attached&) = delete;
  int32_t code() const { return code_; }

 private:
  Connection& connection_;
  const char* as_;
  int32_t code_;
};

}  // namespace corvane::store
