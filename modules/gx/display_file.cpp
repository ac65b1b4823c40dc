// Stand-in file display window: nothing is shown.
#include "modules/gx/display_file.h"

namespace corvane {

int32_t GXDISPLAYFILE(std::string& /*fileName*/, int32_t* /*line*/, std::optional<std::string_view> /*title*/) {
  return -6;
}

}  // namespace corvane
