// Stand-in frame services: no frame window yet.
#include "modules/zx/zx.h"

#include "modules/as/as.h"
#include "modules/zt/zt.h"

namespace corvane {

uint8_t ZXHIDEFRAME(uint8_t /*mode*/) { return 0; }

void ZXCLEARDESKTOP() {}

void ZXSYNCCLOCK() {}
void ZXCALLVIEWER(int16_t /*file*/, int32_t /*recNo*/, uint8_t /*sameThread*/, std::string_view /*name*/) {}

void ZXDDEOFF() {}

int32_t ZXRUNPROCESS(std::string_view name, int16_t /*type1*/, std::string_view /*value1*/, int16_t /*type2*/,
                     std::string_view /*value2*/) {
  if (const int32_t running = ZTTHREADRESUME(name); running != 0) return running;
  const std::string owner = ASUSEALLOWED(name);
  if (owner.empty()) return 0;
  return ZTTHREADSTART([owner, procedure = std::string(name)] {
    ZTTHREADRUNNING(procedure);
    std::string procName = procedure;
    ZXSYSTEMDISPATCHER(owner, 3, procName, 0);
    ZTTHREADSTOP(procedure);
  });
}

}  // namespace corvane
