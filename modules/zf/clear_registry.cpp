// Clearing a site's and station's registry records (stand-in until the
// registry's maintenance arrives: nothing is deleted).
#include "modules/zf/zf.h"

namespace corvane {

void ZFCLEARREGISTRY(std::optional<uint8_t> /*site*/, std::optional<std::string_view> /*station*/) {}

}  // namespace corvane
