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

// ---- Position guard: false when it took the current event.
bool GXPOSITIONVALID(std::string_view window, int32_t& state, bool noSizeMenu);

// ---- Control layout: lays the current window's controls out for its size and
// updates the last size.
void GXLAYOUTCONTROLS(int16_t minWidth, int16_t minHeight, int16_t& lastWidth, int16_t& lastHeight);

}  // namespace corvane
