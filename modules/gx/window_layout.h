// Window settings, the position guard and control layout as the window handler
// uses them. Stand-ins until the window settings store arrives: a window's
// placement is kept in memory for this process under its name, the position
// guard takes no event and the layout only follows the window's size.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace corvane {

// ---- Window settings of the calling thread's current window
// Restores its stored placement; without one it goes to (X, Y), or stays centred
// for a coordinate left out. Reload drops the cached entry first.
void GXINIRESTOREWINDOW(std::string_view window, std::optional<int16_t> x, std::optional<int16_t> y, bool reload);
// Stores its placement under Window; Final: it closes for good.
void GXINISAVEWINDOW(std::string_view window, bool final);
// Drops the cached settings read from the gxw record RecNo, so that the next
// opening of its window reads them again.
void gxINIForgetRecord(int32_t recNo);

// ---- Focus and placement beside it
// The control that has the focus in the calling thread's current window: that
// window, the control's number and, where the window publishes control
// positions, the control's position and size (all 0 otherwise).
struct FocusRect {
  int32_t window = 0;
  int control = 0;
  int16_t x = 0, y = 0, width = 0, height = 0;
};
FocusRect GXGETFOCUS();
// Places the calling thread's current window beside Beside: just right of the
// rectangle where it has a size, else beside the control for the screen to place.
void GXPOSITIONWINDOW(const FocusRect& beside);

// ---- Position guard: false when it took the current event.
bool GXPOSITIONVALID(std::string_view window, int32_t& state, bool noSizeMenu);

// ---- Control layout: lays the current window's controls out for its size and
// updates the last size.
void GXLAYOUTCONTROLS(int16_t minWidth, int16_t minHeight, int16_t& lastWidth, int16_t& lastHeight);

}  // namespace corvane
