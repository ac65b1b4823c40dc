// Inside the window model: how windows publish themselves.
#pragma once

#include "runtime/ui/ui.h"

namespace corvane::ui_detail {

void publishWindow(const WindowState& state);
void withdrawWindow(int32_t id);
void reportProgress(int thread, bool waiting, uint64_t serial);

// An event the window model keeps to itself: run the actions other threads
// left for a window.
inline constexpr int32_t kWindowActionEvent = 0x7000;

}  // namespace corvane::ui_detail
