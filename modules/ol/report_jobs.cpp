// Stand-in: no report engine jobs yet.
#include "modules/ol/report_jobs.h"

namespace corvane {

void OLLLTHREADSTOP(int32_t /*thread*/) {}

}  // namespace corvane
