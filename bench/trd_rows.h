// Rows for the benchmarks that need a large table: trd filled with numbered
// records in one transaction, through the store's own handle.
#pragma once

#include <cstdint>

#include "modules/tr/tables.h"
#include "modules/zf/table_layer.h"
#include "runtime/store/store.h"

namespace corvane::bench {

// Adds records 1 to Records to trd; false at the first call that fails.
inline bool fillTrd(Connection& connection, int32_t records) {
  const TableInfo* trd = zfTableInfo(kTrdFile);
  if (trd == nullptr) return false;
  Table table(connection, *trd);
  if (table.open(OpenMode::Shared) != kStoreOk || connection.begin(10'000) != kStoreOk) return false;
  trd::Record record{};
  for (int32_t n = 1; n <= records; ++n) {
    record.RecNo = n;
    record.Date = 80'000 + n / 100;
    record.Time = n % 8'640'000 + 1;
    record.File = "mch";
    record.LocalRec = n;
    if (table.add(RecordRef(*trd, &record)) != kStoreOk) return false;
  }
  return connection.commit() == kStoreOk;
}

}  // namespace corvane::bench
