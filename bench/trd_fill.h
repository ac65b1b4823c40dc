// The million-record trd table the whole-table maintenance benchmarks work on.
#pragma once

#include <cstdint>

#include "modules/tr/tables.h"
#include "runtime/store/store.h"

namespace corvane::bench {

// Adds Records trd records, numbered from 1, in one transaction; false when any step fails.
inline bool fillTrd(Connection& connection, const TableInfo& trd, int32_t records) {
  Table table(connection, trd);
  if (table.open(OpenMode::Shared) != kStoreOk || connection.begin(10'000) != kStoreOk) return false;
  trd::Record record{};
  for (int32_t n = 1; n <= records; ++n) {
    record.RecNo = n;
    record.Date = 80'000 + n / 100;
    record.Time = n % 8'640'000 + 1;
    record.File = "mch";
    record.LocalRec = n;
    if (table.add(RecordRef(trd, &record)) != kStoreOk) return false;
  }
  return connection.commit() == kStoreOk;
}

}  // namespace corvane::bench
