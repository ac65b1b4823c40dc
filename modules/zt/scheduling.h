// Turn-taking on top of the run lock: numbered thread locks 1 to 3, the event
// filter of every procedure's loop, yields that keep window events, leaving the
// run lock around long outside calls, and the window-action lock.
#pragma once

#include <cstdint>
#include <string_view>

namespace corvane {

// Events the yields and waits keep and post again: window opened, moved and
// sized, and the delayed size and move checks.
inline constexpr int32_t kDelayedSizeCheck = 1092;
inline constexpr int32_t kDelayedMoveCheck = 1093;

// ---- Numbered locks (re-entrant; a waiter yields)
void ZTCSWAIT(int32_t lock, bool quiet = false);
void ZTCSRELEASE(int32_t lock, bool quiet = false);

// ---- Event loops
// False when the loop should ignore the current event. Where names the loop for
// the event log; LockValue receives the window-action lock's release.
bool ZTTHREADACCEPT(std::string_view where = {}, int32_t* lockValue = nullptr);
// Lets other threads run for at least Ticks; true only for a plain yield.
bool ZTTHREADYIELD(int32_t ticks, bool plain);

// ---- Leaving the run lock around long calls outside the system (paired)
void ZTTHREADUNLOCK(bool hideFrame);
void ZTTHREADRELOCK();

// True when at most two procedure threads run; Ask and OfferClear together
// offer to clear the desktop.
bool ZTTHREADALONE(bool ask, bool offerClear);

// ---- The window-action lock: every action switch is off.
int32_t ZTLOCK2ME(int32_t action, uint8_t flag = 0);
int32_t ZTUNLOCK(int32_t lockValue);

}  // namespace corvane
