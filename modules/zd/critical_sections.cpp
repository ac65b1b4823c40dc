// Numbered critical sections: shared made flags, per-thread depths.
#include "modules/zd/critical_sections.h"

#include <array>
#include <fmt/format.h>

#include "runtime/threads/threads.h"

namespace corvane {
namespace {

// Made flags are shared by all threads; users make and kill ids while their
// module starts and stops, under the run lock.
std::array<uint8_t, kCriticalSectionCount>& madeFlags() {
  static std::array<uint8_t, kCriticalSectionCount> flags{};
  return flags;
}

// Each thread counts its own entries per id.
thread_local std::array<int32_t, kCriticalSectionCount> tDepth{};

// Misuse offers a debugger break before the stop.
void zdCSCheck(int32_t id) {
  if (id > kCriticalSectionCount || id < 1)
    stopProgram(fmt::format("zdCSCheck: Given illegal CS id [{}]", id), true);
  if (madeFlags()[id - 1] == 0)
    stopProgram(fmt::format("zdCSCheck: Attempt to use CS id [{}] when not been made", id), true);
}

}  // namespace

int32_t ZDCSMAKE() {
  for (int32_t id = 1; id <= kCriticalSectionCount; ++id) {
    if (madeFlags()[id - 1] != 0) continue;
    madeFlags()[id - 1] = 1;
    return id;
  }
  stopProgram(fmt::format("zdCSMake: Run out of CS ids, limit is [{}]", kCriticalSectionCount));
}

void ZDCSKILL(int32_t id) {
  zdCSCheck(id);
  madeFlags()[id - 1] = 0;
}

void ZDCSENTER(int32_t id) {
  zdCSCheck(id);
  int32_t& depth = tDepth[id - 1];
  depth = depth > 0 ? depth + 1 : 1;
}

void ZDCSLEAVE(int32_t id) {
  zdCSCheck(id);
  if (--tDepth[id - 1] < 0) stopProgram("zdCSLeave: Called out of context!");
}

int32_t ZDCSINC(int32_t& counter) { return ++counter; }

int32_t ZDCSDEC(int32_t& counter) { return --counter; }

}  // namespace corvane
