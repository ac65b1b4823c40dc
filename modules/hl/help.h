// Help for windows and controls. Stand-in: no help file yet; the calls show
// nothing.
#pragma once

#include <cstdint>
#include <string_view>

namespace corvane {

// The mode of HLHELP that shows the help of the current control or window.
inline constexpr uint8_t kHelpOfCurrent = 4;

// Shows help; an empty topic with mode 4 is the help of the current control or window.
void HLHELP(std::string_view topic, uint8_t mode);
// The quick-help pane of a page, shown beside the window; hidden again; reset to
// the current control.
void HLSHOW(std::string_view page);
void HLUNSHOW();
void HLRESETPAGE();
// The "What's This" help of the control under the mouse.
void HLWHATSTHIS();

}  // namespace corvane
