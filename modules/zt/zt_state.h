// Inside the thread manager: registry and lock tables shared by its files.
#pragma once

#include "runtime/core/text.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "modules/zt/zt.h"

namespace corvane::zt_detail {

inline constexpr int32_t kNameSize = 64;
inline constexpr int32_t kLockCount = 3;

// One registered window on a thread's window stack.
struct WindowRef {
  int16_t ref = 0;
  int16_t busyDepth = 0;  // the busy-cursor state when it opened
};

struct Registry {
  Registry() {
    colour.fill(-1);
    for (int16_t ref = 1; ref <= kMaxThreads; ++ref) emptyRefs.push_back(ref);
  }
  std::array<int32_t, kMaxThreads> parent{};     // 0: no procedure thread of this number
  std::array<int32_t, kMaxThreads> colour;       // fill colour, -1 none
  std::array<uint8_t, kMaxThreads> backStopOpen{};
  int32_t threadCount = 0;
  uint8_t threadStarting = 0;
  // Numbered locks.
  std::array<int32_t, kLockCount> lockHolder{};
  std::array<int32_t, kLockCount> lockDepth{};
  std::array<int32_t, kMaxThreads> lockWanted{};
  int32_t criticalSection = 0;                   // the debug system's id, 0 before first use
  uint8_t unlockMonitorSuspended = 0;
  uint8_t unlockFrameState = 0;
  // Window registry: slots hold window ids; free numbers are a stack (64 first).
  std::array<int32_t, kMaxThreads> windowSlot{};
  std::vector<int16_t> emptyRefs;
  std::array<std::vector<WindowRef>, kMaxThreads> refStack;  // per thread, top last
  std::array<int16_t, kMaxThreads> topRef{};
  std::array<int32_t, kMaxThreads> windowCount{};
  int32_t openWindowTotal = 0;
  int32_t frameWindow = 0;
};
Registry& registry();

inline bool validThread(int32_t thread) { return thread >= 1 && thread <= kMaxThreads; }
// The calling thread's number when Thread is 0.
inline int32_t threadOrSelf(int32_t thread) { return thread == 0 ? threadNumber() : thread; }

// Text cut to Size bytes, never inside a character, trailing blanks removed.
std::string fixedText(std::string_view text, std::size_t size);

// Takes and discards every message queued for Thread.
void discardMessages(int32_t thread);
// Takes the first message for Thread as text of its own type; false when none.
bool takeFirstMessage(int32_t thread, int16_t& type, std::string& value);

}  // namespace corvane::zt_detail
