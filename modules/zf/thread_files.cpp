// The calling thread's table state. Stand-ins: no table is held open or
// suspended yet.
#include "modules/zf/thread_files.h"

#include <array>

#include "modules/zf/catalogue.h"
#include "runtime/threads/threads.h"

namespace corvane {

namespace {

// The file system's block in a thread's context: an entry per file number.
struct ZfThred {
  std::array<ZfThredEntry, kAnonymousFile + 1> entries{};
};

}  // namespace

ZfThredEntry& zfThred(int16_t file) {
  const bool table = file >= 1 && file <= kAnonymousFile;
  return threadBlock<ZfThred>().entries[table ? static_cast<std::size_t>(file) : 0];
}

int16_t ZFCLOSETIGHTALL(uint8_t /*forget*/) { return 0; }
void ZFRESUME(int16_t /*file*/) {}
int32_t zfUnsuspend(int16_t /*file*/) { return 0; }

}  // namespace corvane
