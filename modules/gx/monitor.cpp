// Stand-in progress monitor.
#include "modules/gx/monitor.h"

namespace corvane {

bool GXMONITORSTART(std::string_view /*title*/, int32_t /*total*/, bool /*quiet*/) { return true; }
int32_t GXMONITORSTEP(std::string_view /*text*/, int32_t /*count*/, bool /*recordOnly*/, bool /*forceDisplay*/) {
  return 0;
}
void GXMONITORSTOP(int32_t /*resetProgress*/) {}
bool GXMONITORACTIVE(bool /*anyThread*/) { return false; }
void GXMONITORSUSPEND() {}
void GXMONITORRESUME() {}

}  // namespace corvane
