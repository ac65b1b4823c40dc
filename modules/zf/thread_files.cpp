// Stand-in: no tables yet.
#include "modules/zf/thread_files.h"

namespace corvane {

int16_t ZFCLOSETIGHTALL(uint8_t /*forget*/) { return 0; }
std::string ZFLABEL(int16_t /*file*/) { return {}; }

}  // namespace corvane
