// Numbered critical sections 1 to 8: bookkeeping of which thread is inside a
// stretch of code that one thread must finish before another enters it. They
// never wait (threads take turns under the run lock); misuse stops the program.
#pragma once

#include <cstdint>

namespace corvane {

inline constexpr int32_t kCriticalSectionCount = 8;

// Takes the lowest free id (1 to 8) and returns it.
int32_t ZDCSMAKE();
// Frees a made id so that it can be made again.
void ZDCSKILL(int32_t id);
// Enters (again) and leaves a made id on the calling thread.
void ZDCSENTER(int32_t id);
void ZDCSLEAVE(int32_t id);
// Add or subtract one and return the new value.
int32_t ZDCSINC(int32_t& counter);
int32_t ZDCSDEC(int32_t& counter);

}  // namespace corvane
