// Stand-in error report: logs and keeps each report.
#include "modules/gx/errors.h"

#include <fmt/format.h>

namespace corvane {

std::vector<ReportedError>& reportedErrors() {
  static std::vector<ReportedError> reports;
  return reports;
}

namespace {
int32_t& currentErrorCode() {
  static int32_t code = 0;
  return code;
}
}  // namespace

void GXSETERRORCODE(int32_t code) { currentErrorCode() = code; }

int32_t GXDISPLAYERROR(int16_t file, std::string_view text, int32_t code, bool /*unabort*/,
                       int32_t /*recNo*/, int32_t /*autoCloseSeconds*/) {
  currentErrorCode() = 0;
  reportedErrors().push_back({file, std::string(text), code});
  fmt::print(stderr, "error {}: {}\n", code, text);
  return code;
}

int32_t GXERRORCODE() { return currentErrorCode(); }

std::string GXERROR(int32_t code) { return code == 0 ? std::string() : std::to_string(code); }

}  // namespace corvane
