// Stand-ins for the default system's windows until the window issues build
// them.
#include "modules/vd/windows/vd_windows.h"

#include "runtime/core/error_codes.h"

namespace corvane {

int32_t VDEDIT(int16_t /*ownerFile*/, int32_t /*ownerRec*/, std::string_view /*caption*/) {
  return kErrorUserInterrupt;
}
int32_t VDMODULEEDIT(std::string_view /*moduleId*/) { return kErrorUserInterrupt; }
int32_t vdsViewUpdate() { return kErrorUserInterrupt; }

}  // namespace corvane
