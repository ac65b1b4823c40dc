// The last-error register: the code (and for driver errors a text) that the
// most recent run-time operation of this thread left, read by callers after a
// failed call, and the operating system's last error of this thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

// Sets and reads this thread's error code (0: no error) and, for a driver error
// (90), the driver's text ("<file in error>=<driver's message>") and its own code.
void setErrorCode(int32_t code, std::string_view driverText = {}, std::string_view driverCode = {});
int32_t errorCode();
const std::string& errorDriverText();
const std::string& errorDriverCode();
void clearError();

// The operating system's last error of this thread (errno), its symbolic name
// ("ENOENT", empty when it has none) and its text ("No such file or directory").
int systemError();
std::string systemErrorName(int code);
std::string systemErrorText(int code);

}  // namespace corvane
