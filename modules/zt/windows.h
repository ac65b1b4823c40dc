// The window registry: every window a procedure thread opens gets one of 64
// reference numbers and a place on its thread's window stack; the open-window
// limit, scaling and colours; and the window actions, which run on the window's
// own thread whichever thread asks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/ui/ui.h"

namespace corvane {

// ---- Registering windows
// Registers and opens Window on the calling thread; true when it is open.
bool ZTOPENWINDOW(Window& window, std::string_view hookName = {}, int32_t* lockValue = nullptr, bool force = false);
// Unregisters and closes the calling thread's top window.
void ZTCLOSEWINDOW(Window& window, std::string_view hookName = {}, bool noWait = false);
bool ZTISTOPWINDOW();
bool ZTISWINDOWOPEN();
bool ZTISPARENTMAXIMISED();

// ---- All the calling thread's windows
void ZTMAXIMISEWINDOWS();
void ZTDEMAXIMISEWINDOWS();
void ZTICONISEWINDOWS();
void ZTDEICONISEWINDOWS();
void ZTREDRAWWINDOWS();
// Hides the top window of Thread; 0: of every thread but the frame's.
void ZTHIDEWINDOW(int32_t thread);
void ZTALWAYSONTOP(bool on);
void ZTSETFRAME(Window* frame);
// The window's fill colour before the call; Colour, when given, is the new one.
int32_t ZTSETWINDOWCOLOUR(Window& window, std::optional<int32_t> colour = std::nullopt);

// ---- Window actions
void ZTOPENTHIS(Window& window, Window* owner = nullptr);
void ZTHIDETHIS(Window& window);
void ZTUNHIDETHIS(Window& window);
void ZTDISPLAYTHIS(Window& window);
void ZTICONISETHIS(Window& window);
void ZTRESTORETHIS(Window& window);
void ZTCLOSETHIS(Window& window);
void ZTACTIVATETHIS(Window& window);
void ZTDEACTIVATETHIS(Window& window);
// Controls of the calling thread's current window.
int ZTCREATETHIS(int control, ControlKind type, int parent = 0);
void ZTSHOWTHIS(int control);
void ZTDESTROYTHIS(int control);
void ZTUPDATETHIS(int control);

// ---- Inside the thread manager
// The window in reference slot Ref (1 to 64), or nullptr.
Window* ztGetWindowRef(int32_t ref);
// The reference number of the thread's top window, 0 none.
int32_t ztThreadTopRef(int32_t thread);
int32_t ztThreadWindowCount(int32_t thread);
int32_t ztOpenWindowTotal();
// The title of a thread's top window: "Unknown!!" when its slot is empty,
// empty when it has none.
std::string ztTopWindowTitle(int32_t thread);
// Runs the window hooks for (Window, Control); the first answer a hook gave, 0
// when none.
uint8_t ztHookDispatch(std::string_view window, std::string_view control);
// Gives back every window reference thread number Thread still holds, so that a
// later thread of that number starts clean.
void ztForgetWindows(int32_t thread);

}  // namespace corvane
