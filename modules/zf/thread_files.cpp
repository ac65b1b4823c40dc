// The calling thread's table state. Stand-ins: no table is held open, suspended
// or marked for recovery yet.
#include "modules/zf/thread_files.h"

#include <array>

namespace corvane {

ZfThredEntry& zfThred(int16_t file) {
  thread_local std::array<ZfThredEntry, 140> entries{};
  return entries[file >= 1 && file <= 139 ? static_cast<std::size_t>(file) : 0];
}

int16_t ZFCLOSETIGHTALL(uint8_t /*forget*/) { return 0; }
void ZFRECOVERSET(int16_t /*file*/, int32_t /*recNo*/, uint8_t /*mark*/) {}
void ZFRESUME(int16_t /*file*/) {}
int32_t zfUnsuspend(int16_t /*file*/) { return 0; }

}  // namespace corvane
