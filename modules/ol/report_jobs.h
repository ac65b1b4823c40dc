// The report engine's jobs per thread. Stand-in: no thread has a job.
#pragma once

#include <cstdint>

namespace corvane {

// Closes the report-engine job of Thread (0: the calling thread) when it has one.
void OLLLTHREADSTOP(int32_t thread);

}  // namespace corvane
