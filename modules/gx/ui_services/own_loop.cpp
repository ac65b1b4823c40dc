// Opening and closing a window that runs its own loop, and its arrow keys.
#include "modules/gx/ui_services/own_loop.h"

#include <algorithm>

#include "modules/gx/ui_services/child_windows.h"
#include "modules/zt/zt.h"

namespace corvane {

GxOwnLoop::GxOwnLoop(Window& window) : window_(window), lock_(ZTLOCK2ME(1, 0)), busy_(0) {
  ZTOPENTHIS(window_);
  busy_ = GXCURSORNORMAL();
}

GxOwnLoop::~GxOwnLoop() {
  ZTCLOSETHIS(window_);
  ZTUNLOCK(lock_);
  GXCURSORREVERT(busy_);
}

void gxArrowKeys(Window& window, std::span<const int> buttons) {
  for (const int button : buttons) window.control(button).alertKeys = {kKeyLeft, kKeyRight};
}

bool gxStepFocus(Window& window, std::span<const int> buttons, const Event& event) {
  if (event.code != event::kAlertKey || (event.key != kKeyLeft && event.key != kKeyRight) || buttons.empty())
    return false;
  const auto at = std::find(buttons.begin(), buttons.end(), window.focus());
  const std::size_t count = buttons.size();
  const std::size_t index = at == buttons.end() ? 0 : static_cast<std::size_t>(at - buttons.begin());
  window.select(buttons[event.key == kKeyLeft ? (index + count - 1) % count : (index + 1) % count]);
  return true;
}

}  // namespace corvane
