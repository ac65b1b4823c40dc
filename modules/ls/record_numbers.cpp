// Stand-in record numbers: no number is drawn until the record-number table
// arrives; callers then fall back on numbers of their own.
#include "modules/ls/ls.h"

namespace corvane {

int32_t LSNEXTRECNO(int16_t /*file*/) { return 0; }

}  // namespace corvane
