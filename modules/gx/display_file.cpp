// Stand-in file display window: nothing is shown.
#include "modules/gx/display_file.h"

#include "runtime/core/error_codes.h"

namespace corvane {

int32_t GXDISPLAYFILE(std::string& /*fileName*/, int32_t* /*line*/, std::optional<std::string_view> /*title*/) {
  return kErrorUserInterrupt;
}

}  // namespace corvane
