// The calling thread's table state, the process-wide open-file tables, the
// clock of uses, and the path and registry answers the open needs.
#include "modules/zf/glob.h"
#include "modules/zf/thread_files.h"

#include <array>
#include <cctype>
#include <chrono>
#include <ctime>

#include "modules/gx/ui_services/errors.h"
#include "modules/zf/open_files_state.h"
#include "modules/zf/zf.h"
#include "runtime/threads/threads.h"

namespace corvane {

namespace {

// The file system's block in a thread's context: an entry per file number and
// per older-layout id.
struct ZfThred {
  std::array<ZfThredEntry, kAnonymousFile + 1> entries{};
  std::array<ZfThredEntry, -kOldestLayoutId + 1> oldEntries{};
  std::array<ZfOpenEntry, kAnonymousFile + 1> opens{};
  std::array<ZfOpenEntry, -kOldestLayoutId + 1> oldOpens{};
};

template <class Entry>
Entry& entryOf(std::array<Entry, kAnonymousFile + 1>& tables, std::array<Entry, -kOldestLayoutId + 1>& old,
               int16_t file) {
  if (file >= 1 && file <= kAnonymousFile) return tables[static_cast<std::size_t>(file)];
  if (file < 0 && file >= kOldestLayoutId) return old[static_cast<std::size_t>(-file)];
  return tables[0];
}

std::function<int32_t()>& clockSource() {
  static std::function<int32_t()> clock;
  return clock;
}

}  // namespace

ZfThredEntry& zfThred(int16_t file) {
  ZfThred& block = threadBlock<ZfThred>();
  return entryOf(block.entries, block.oldEntries, file);
}

ZfOpenEntry& zfOpenState(int16_t file) {
  ZfThred& block = threadBlock<ZfThred>();
  return entryOf(block.opens, block.oldOpens, file);
}

OpenFilesShared& openFilesShared() {
  static OpenFilesShared shared;
  return shared;
}

void zfSetOpenFilesClock(std::function<int32_t()> clock) { clockSource() = std::move(clock); }

std::chrono::steady_clock::time_point zfCoarseNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return std::chrono::steady_clock::time_point(std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec));
}

// Hundredths of a second on a monotonic clock, plus one so that 0 stays "never":
// an age taken across midnight or a clock change stays right.
int32_t zfClock() {
  if (clockSource()) return clockSource()();
  static const auto started = zfCoarseNow();
  const auto elapsed = zfCoarseNow() - started;
  return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() / 10 + 1);
}

void zfForgetLocation(int16_t file) {
  OpenFilesShared& shared = openFilesShared();
  const std::lock_guard lock(shared.mutex);
  if (file >= 1 && file <= kLastTable) shared.located[static_cast<std::size_t>(file)] = 0;
  if (file < 0 && file >= kOldestLayoutId) shared.oldLocated[static_cast<std::size_t>(-file)] = 0;
}

int32_t zfSetRegistry() { return kErrorUserInterrupt; }

}  // namespace corvane
