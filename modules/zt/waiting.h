// Waiting with a time limit for a signal from another thread, on an event loop,
// with a waiting window that names what it waits for once the wait grows long.
#pragma once

#include <cstdint>
#include <string_view>

namespace corvane {

// Waits up to Limit ticks (0: no limit) for a signal from another thread; the
// signalling thread, or 0 when the wait ended otherwise. Reason is shown to the
// user; OwnWindow makes the wait open a waiting window of its own.
int32_t ZTWAIT(int32_t limit, std::string_view reason = {}, bool ownWindow = false);

}  // namespace corvane
