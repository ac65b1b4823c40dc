// Names of system error codes.
#include "modules/gx/data/system_errors.h"

#include "runtime/core/last_error.h"

namespace corvane {

std::string GXGETAPIERROR() {
  const int code = systemError();
  const std::string name = systemErrorName(code);
  if (name.empty()) return "ERROR CODE " + std::to_string(static_cast<unsigned>(code));
  return name + " " + systemErrorText(code);
}

}  // namespace corvane
