// Reading SQLite's integrity check into the store's answer. Internal to the store.
#pragma once

#include <sqlite3.h>

#include <string_view>

#include "runtime/core/error_codes.h"

namespace corvane::store {

// Steps Statement (an integrity check) to its end: 0 when it found nothing,
// 46 when every fault it lists is an index's, 90 else. Rc is SQLite's last
// answer, SQLITE_DONE when the check ran through.
inline int32_t integrityAnswer(sqlite3_stmt* statement, int& rc) {
  bool sound = true, onlyIndexes = true;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    const std::string_view line(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    if (line == "ok") continue;
    sound = false;
    if (line.find("index") == std::string_view::npos) onlyIndexes = false;
  }
  return sound ? kNoError : onlyIndexes ? kKeysNeedRebuild : kDriverError;
}

}  // namespace corvane::store
