// Stand-in start-up version check: answers current until the boot system arrives.
#include "modules/zb/zb.h"

namespace corvane {

bool ZBVERSION(int16_t /*major*/, int16_t /*minor*/, std::string_view /*title*/) { return true; }

bool ZBISBOOTABLE() { return false; }

}  // namespace corvane
