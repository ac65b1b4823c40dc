// Windows that run an event loop of their own (questions at start, the clock
// window): opened and closed under the window-action lock with the normal
// cursor meanwhile, and the arrow keys stepping through their buttons.
#pragma once

#include <cstdint>
#include <span>

#include "runtime/ui/ui.h"

namespace corvane {

inline constexpr int32_t kKeyLeft = 37;
inline constexpr int32_t kKeyRight = 39;

// Opens Window for its own loop and closes it when it goes.
class GxOwnLoop {
 public:
  explicit GxOwnLoop(Window& window);
  ~GxOwnLoop();
  GxOwnLoop(const GxOwnLoop&) = delete;
  GxOwnLoop& operator=(const GxOwnLoop&) = delete;

 private:
  Window& window_;
  int32_t lock_;
  int16_t busy_;
};

// Gives each of Buttons the left and right arrow keys.
void gxArrowKeys(Window& window, std::span<const int> buttons);
// For an alert key Left or Right: moves the focus to the button before or after
// the focused one (round), and answers true; false for any other event.
bool gxStepFocus(Window& window, std::span<const int> buttons, const Event& event);

}  // namespace corvane
