// Stand-in window settings: placements kept in memory under the window's name.
#include "modules/gx/window_layout.h"

#include <map>
#include <string>

#include "modules/zt/scheduling.h"
#include "runtime/core/text.h"
#include "runtime/ui/ui.h"

namespace corvane {
namespace {

struct Placement {
  int32_t x = 0, y = 0, width = 0, height = 0;
  bool maximised = false;
};

// Read and written under lock 1, as the settings cache is.
std::map<std::string, Placement>& placements() {
  static std::map<std::string, Placement> stored;
  return stored;
}

}  // namespace

void GXINIRESTOREWINDOW(std::string_view name, std::optional<int16_t> x, std::optional<int16_t> y, bool /*reload*/) {
  Window* window = topWindow();
  if (!window) return;
  ZTCSWAIT(1, true);
  const auto found = placements().find(upper(clip(name)));
  const std::optional<Placement> stored =
      found == placements().end() ? std::nullopt : std::optional<Placement>(found->second);
  ZTCSRELEASE(1, true);
  if (!stored) {
    if (x) window->x = *x;
    if (y) window->y = *y;
    return;
  }
  window->x = stored->x;
  window->y = stored->y;
  if (window->resizable) {
    window->width = stored->width;
    window->height = stored->height;
  }
  window->maximised = stored->maximised;
}

void GXINISAVEWINDOW(std::string_view name, bool /*final*/) {
  const Window* window = topWindow();
  if (!window) return;
  ZTCSWAIT(1, true);
  placements()[upper(clip(name))] = {window->x, window->y, window->width, window->height, window->maximised};
  ZTCSRELEASE(1, true);
}

// The placements kept here are not read from records: none is dropped.
void gxINIForgetRecord(int32_t /*recNo*/) {}

bool GXPOSITIONVALID(std::string_view /*window*/, int32_t& /*state*/, bool /*noSizeMenu*/) { return true; }

void GXLAYOUTCONTROLS(int16_t /*minWidth*/, int16_t /*minHeight*/, int16_t& lastWidth, int16_t& lastHeight) {
  if (const Window* window = topWindow()) {
    lastWidth = static_cast<int16_t>(window->width);
    lastHeight = static_cast<int16_t>(window->height);
  }
}

FocusRect GXGETFOCUS() {
  FocusRect rect;
  Window* window = topWindow();
  if (!window || window->focus() == 0) return rect;
  const Control& control = window->control(window->focus());
  rect.window = window->id();
  rect.control = control.number;
  if (control.width > 0 && control.height > 0) {
    rect.x = static_cast<int16_t>(window->x + control.x);
    rect.y = static_cast<int16_t>(window->y + control.y);
    rect.width = static_cast<int16_t>(control.width);
    rect.height = static_cast<int16_t>(control.height);
  }
  return rect;
}

void GXPOSITIONWINDOW(const FocusRect& beside) {
  Window* window = topWindow();
  if (!window || beside.window == 0) return;
  if (beside.width > 0) {
    window->x = beside.x + beside.width;
    window->y = beside.y;
    window->besideWindow = 0;
    window->besideControl = 0;
  } else {
    window->besideWindow = beside.window;
    window->besideControl = beside.control;
  }
  window->publish();
}

}  // namespace corvane
