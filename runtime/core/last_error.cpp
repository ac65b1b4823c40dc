// The last-error register of each thread.
#include "runtime/core/last_error.h"

#include <cerrno>
#include <cstring>

namespace corvane {
namespace {

struct ErrorRegister {
  int32_t code = 0;
  std::string driverText;
  std::string driverCode;
};

// Read on every record a scan takes: the library is never loaded late, so the
// register is reached without a look-up of the thread's storage.
[[gnu::tls_model("initial-exec")]] thread_local ErrorRegister tRegister;

ErrorRegister& errorRegister() { return tRegister; }

}  // namespace

void setErrorCode(int32_t code, std::string_view driverText, std::string_view driverCode) {
  ErrorRegister& reg = errorRegister();
  reg.code = code;
  reg.driverText = driverText;
  reg.driverCode = driverCode;
}

int32_t errorCode() { return errorRegister().code; }
const std::string& errorDriverText() { return errorRegister().driverText; }
const std::string& errorDriverCode() { return errorRegister().driverCode; }
void clearError() { setErrorCode(0); }

int systemError() { return errno; }

std::string systemErrorName(int code) {
  if (code == 0) return {};  // no error: glibc names it "0"
  const char* name = strerrorname_np(code);
  return name ? name : "";
}

std::string systemErrorText(int code) {
  const char* text = strerrordesc_np(code);
  return text ? text : "";
}

}  // namespace corvane
