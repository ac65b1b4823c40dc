// Window hooks: a procedure of any module that runs whenever a named window
// (optionally one named control of it) raises an event, opens or closes, and may
// answer how the window's loop goes on. Windows and controls are named by their
// help keywords without the leading "~".
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/core/logical_type_numbers.h"

namespace corvane {

// A hooked procedure's parameters: window name, control name, result by reference.
inline constexpr int16_t kHookParamTypes[] = {kTypeStr, kTypeStr, -kTypeInt};

// Adds a hook; 0, or the reported error code.
int32_t ZTHOOKWINDOW(std::string_view window, std::string_view control, std::string_view procedure);
// Removes a hook; 0, or the reported error code.
int32_t ZTUNHOOKWINDOW(std::string_view window, std::string_view control, std::string_view procedure);
// Runs the hooks for the current event of the calling thread's current window;
// the first answer a hook gave (1 default processing, 2 cycle, 3 break), 0 none.
uint8_t ZTWINDOWEVENT();

}  // namespace corvane
