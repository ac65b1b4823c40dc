// The default system's windows as the rest of the system opens them: the
// instance defaults browse, the module defaults browse and the system default
// form. They open nothing yet and answer as a user who cancels.
#pragma once

#include <cstdint>
#include <string_view>

namespace corvane {

// The instance defaults of one owner (file 0, record 0: all owners).
int32_t VDEDIT(int16_t ownerFile, int32_t ownerRec, std::string_view caption);
// The system defaults of one module (blank: all modules).
int32_t VDMODULEEDIT(std::string_view moduleId);
// The system default form on the vds record in the buffer, as gx_thred's
// request asks.
int32_t vdsViewUpdate();

}  // namespace corvane
