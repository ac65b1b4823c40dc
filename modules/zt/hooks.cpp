// Stand-in window hooks: none can be added yet, so none answers.
#include "modules/zt/windows.h"

namespace corvane {

uint8_t ztHookDispatch(std::string_view /*window*/, std::string_view /*control*/) { return 0; }

}  // namespace corvane
