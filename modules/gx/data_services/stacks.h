// Stacks of numbers: last-in-first-out stacks of LONG values that any module
// and any thread may use, each named by a handle.
#pragma once

#include <cstdint>

namespace corvane {

// A new, empty stack's handle; 0 when every handle has been given out.
int32_t GXSTACKMAKE();
// Puts Value on top of the stack; 0 on success.
int32_t GXSTACKPUSH(int32_t handle, int32_t value);
// Takes the top value into Value; on an empty stack Value is left as it was.
// Answers 0 in both cases.
int32_t GXSTACKPOP(int32_t handle, int32_t& value);
uint8_t GXSTACKEMPTY(int32_t handle);
uint8_t GXSTACKCONTAINS(int32_t handle, int32_t value);
// Pops every value; the handle stays usable.
void GXSTACKUNMAKE(int32_t handle);

}  // namespace corvane
