// Stacks of numbers: every value of every stack in one map sorted by stack and
// position, the top of a stack being its lowest position.
#include "modules/gx/data_services/stacks.h"

#include <fmt/format.h>
#include <limits>
#include <map>
#include <mutex>
#include <utility>

namespace corvane {
namespace {

constexpr int32_t kBottom = std::numeric_limits<int32_t>::max();

struct Stacks {
  // Guards the values and the handle counter; stands for the thread module's
  // numbered lock 1 until that lock arrives.
  std::mutex mutex;
  std::map<std::pair<int32_t, int32_t>, int32_t> gxStack;  // (STACKID, ITEMID) -> ITEM
  int32_t counter = 0;  // last handle given out, counting down from 2147483647
};

Stacks& stacks() {
  static Stacks state;
  return state;
}

// The top record of the stack, or end() when it is empty.
auto topOf(Stacks& s, int32_t handle) {
  auto top = s.gxStack.lower_bound({handle, std::numeric_limits<int32_t>::min()});
  return (top != s.gxStack.end() && top->first.first == handle) ? top : s.gxStack.end();
}

}  // namespace

int32_t GXSTACKMAKE() {
  Stacks& s = stacks();
  std::lock_guard lock(s.mutex);
  if (s.counter <= 0) {
    s.counter = kBottom;
    s.gxStack.clear();
  }
  if (s.counter > 1) return --s.counter;
  // Shown through the message window once it arrives.
  fmt::print(stderr, "gxStackMake: Run out of stack handles!\n");
  return 0;
}

int32_t GXSTACKPUSH(int32_t handle, int32_t value) {
  Stacks& s = stacks();
  std::lock_guard lock(s.mutex);
  const auto top = topOf(s, handle);
  const int32_t position = top == s.gxStack.end() ? kBottom : top->first.second - 1;
  s.gxStack.emplace(std::pair{handle, position}, value);
  return 0;
}

int32_t GXSTACKPOP(int32_t handle, int32_t& value) {
  Stacks& s = stacks();
  std::lock_guard lock(s.mutex);
  const auto top = topOf(s, handle);
  if (top == s.gxStack.end()) return 0;
  value = top->second;
  s.gxStack.erase(top);
  return 0;
}

uint8_t GXSTACKEMPTY(int32_t handle) {
  Stacks& s = stacks();
  std::lock_guard lock(s.mutex);
  return topOf(s, handle) == s.gxStack.end() ? 1 : 0;
}

uint8_t GXSTACKCONTAINS(int32_t handle, int32_t value) {
  Stacks& s = stacks();
  std::lock_guard lock(s.mutex);
  for (auto it = topOf(s, handle); it != s.gxStack.end() && it->first.first == handle; ++it)
    if (it->second == value) return 1;
  return 0;
}

void GXSTACKUNMAKE(int32_t handle) {
  int32_t value = 0;
  while (GXSTACKEMPTY(handle) == 0) GXSTACKPOP(handle, value);
}

}  // namespace corvane
