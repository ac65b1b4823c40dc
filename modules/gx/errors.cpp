// Stand-in error report: logs and keeps each report.
#include "modules/gx/errors.h"

#include <fmt/format.h>

namespace corvane {

std::vector<ReportedError>& reportedErrors() {
  static std::vector<ReportedError> reports;
  return reports;
}

int32_t GXDISPLAYERROR(int16_t file, std::string_view text, int32_t code, bool /*unabort*/,
                       int32_t /*recNo*/, int32_t /*autoCloseSeconds*/) {
  reportedErrors().push_back({file, std::string(text), code});
  fmt::print(stderr, "error {}: {}\n", code, text);
  return code;
}

int32_t GXERRORCODE() { return 0; }

std::string GXERROR(int32_t code) { return code == 0 ? std::string() : std::to_string(code); }

}  // namespace corvane
