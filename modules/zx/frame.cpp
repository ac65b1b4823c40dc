// Stand-in frame services: no frame window yet.
#include "modules/zx/zx.h"

namespace corvane {

uint8_t ZXHIDEFRAME(uint8_t /*mode*/) { return 0; }

void ZXCLEARDESKTOP() {}

}  // namespace corvane
