// The "Set Clock" window: it proposes a date and a clock for this PC and says
// that the host's administrator sets the host's clock; the system itself never
// sets it.
#pragma once

#include <cstdint>

namespace corvane {

// Shows the proposed date and clock; true when the user pressed OK (after
// having the clock set), false when closed or left alone for asRespondTicks
// seconds. With no screen attached nobody can set anything: false at once.
bool GXSETCLOCK(int32_t date, int32_t clock, uint8_t flag = 0);

}  // namespace corvane
