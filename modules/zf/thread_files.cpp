// Stand-in: no tables yet.
#include "modules/zf/thread_files.h"

namespace corvane {

int16_t ZFCLOSETIGHTALL(uint8_t /*forget*/) { return 0; }
void ZFRECOVERSET(int16_t /*file*/, int32_t /*recNo*/, uint8_t /*mark*/) {}
void ZFRESUME(int16_t /*file*/) {}
int32_t zfUnsuspend(int16_t /*file*/) { return 0; }

}  // namespace corvane
