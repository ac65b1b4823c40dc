// Reading one of gx's tables from a type member or an editor: on the caller's
// thread, opening the table for the while when the thread has not, with the
// caller's record buffer and position set aside and given back.
#pragma once

#include <cstdint>

#include "modules/gx/tables/gx_tables.h"
#include "modules/zf/zf.h"
#include "runtime/core/last_error.h"

namespace corvane {

class GxTableReading {
 public:
  explicit GxTableReading(int16_t file) : file_(file), opened_(zfConnectionThis(file) == nullptr) {
    if (opened_ && ZFOPEN(file, 0, 0, 1) != 0) {
      opened_ = false;
      ok_ = false;
      return;
    }
    gxLayer(file)->push(0);
    gxLayer(file)->fileDo(kOpClearRecord, 0);
  }
  ~GxTableReading() {
    if (!ok_) return;
    gxLayer(file_)->pop(1);
    if (opened_) ZFCLOSE(file_);
    setErrorCode(0);
  }
  GxTableReading(const GxTableReading&) = delete;
  GxTableReading& operator=(const GxTableReading&) = delete;

  // False when the table could not be opened: nothing may be read then.
  bool ok() const { return ok_; }

  // The record with Key's values as the buffer holds them.
  static bool get(int16_t file, int16_t key) {
    gxLayer(file)->fileDo(kOpGetKey, key);
    return errorCode() == 0;
  }
  // Every record in Key's order from the buffer's values on, while Within holds.
  template <class Record, class Within, class Take>
  static void scan(int16_t file, int16_t key, Within within, Take take) {
    TableLayer& table = *gxLayer(file);
    table.fileDo(kOpSetKey, key);
    for (table.fileDo(kOpNext, 0); errorCode() == 0 && within(table.record<Record>()); table.fileDo(kOpNext, 0))
      take(table.record<Record>());
    setErrorCode(0);
  }

 private:
  int16_t file_;
  bool opened_;
  bool ok_ = true;
};

}  // namespace corvane
