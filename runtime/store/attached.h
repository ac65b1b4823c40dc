// A second database attached to a connection for as long as the object lives:
// a single-table file as "copy", or another data set's database; and the
// publication of a file written under a temporary name. Internal to the store.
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
  // Lets the file go before the object does (so that it can be renamed).
  void detach() {
    if (code_ == kStoreOk)
      sqlite3_exec(connection_.db(), (std::string("DETACH DATABASE ") + as_).c_str(), nullptr, nullptr, nullptr);
    code_ = kFileNotFound;
  }

 private:
  Connection& connection_;
  const char* as_;
  int32_t code_;
};

// The name a copy is written under until it is complete: a failed copy never
// takes the place of the file it was to replace.
inline std::string partName(const std::string& path) { return path + ".part"; }
// Writes a file's data and then its folder's entry to the disk.
bool durable(const std::string& path);
// Puts the complete file at Part in place of Path (durably); 0 or 90.
int32_t publish(const std::string& part, const std::string& path);

}  // namespace corvane::store
