// The process-wide side of the open-file family inside the zf module: which
// threads hold which files physically open, and the flags kept once per process.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

#include "modules/zf/catalogue.h"
#include "modules/zf/thread_files.h"
#include "runtime/threads/threads.h"

namespace corvane {

inline constexpr int16_t kSignatureFile = 133;  // the per-file header table, opened only by its own code
inline constexpr int32_t kErrorBadFileId = -7;

struct OpenFilesShared {
  std::mutex mutex;  // guards the counts; held only around their updates, never across an owner's call
  std::array<int16_t, kLastTable + 1> fileThreads{};     // threads holding the table open
  std::array<int16_t, -kOldestLayoutId + 1> oldUseCount{};  // the same for older-layout ids
  int16_t openFiles = 0;                                  // tables and old ids open anywhere
  std::array<int32_t, kMaxThreads + 1> threadFiles{};
  std::array<std::array<uint8_t, kLastTable + 1>, kMaxThreads + 1> openOnThread{};
  std::array<uint8_t, kLastTable + 1> located{};          // the physical name is remembered
  std::array<uint8_t, -kOldestLayoutId + 1> oldLocated{};
  std::array<uint8_t, kLastTable + 1> recoverMarked{};
  std::array<uint8_t, kLastTable + 1> readOnlyWarned{};
  std::array<uint8_t, kLastTable + 1> resuming{};
  bool tcfChecked = false;
};
OpenFilesShared& openFilesShared();
// Drops the remembered location of a table or old-layout id, so that its next
// physical open resolves the path again.
void zfForgetLocation(int16_t file);

}  // namespace corvane
