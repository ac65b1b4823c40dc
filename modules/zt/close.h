// Closing other threads: they are never stopped from outside, only asked to
// close their windows and then waited for. ZTSHUTDOWN runs the close-all thread,
// which waits until nothing that must not be cut short is going on, closes every
// other procedure thread and signals the thread that asked for it.
#pragma once

#include <cstdint>

namespace corvane {

// Asks Thread to close: a close request to each new top window of it. True when
// the thread still ran when it was last looked at. NoWait looks once; otherwise
// the call waits until the thread has gone (at most the shut-down limit).
// LastRef keeps, between calls, the window that was last asked.
bool ZTTHREADCLOSE(int32_t thread, bool ownWaitWindow, bool noWait, int32_t* lastRef = nullptr);
// Starts the close-all thread and returns at once. Ask: the session is to end,
// and the user may prohibit that. NotifyThread (0: none) is signalled at the end.
void ZTSHUTDOWN(int32_t notifyThread, int32_t spareThread1, int32_t spareThread2, bool ask);

// ---- Inside the thread manager
// The thread running the close-all, 0 when none.
int32_t ztCloseAllThread();
// True while a close-all or a waiting ZTTHREADCLOSE asks threads to close: a
// window that closes then does not wait for the gate of child windows, which
// the closer's own waiting window holds shut.
bool ztClosingThreads();
// A window that has not closed this many ticks after its close request is asked
// again (a loop may take a request and go on, as a waiting window does); a
// close-all or a waiting close gives up after the shut-down limit, so that one
// thread that never closes cannot hold the session open for ever.
struct ZtCloseTimes {
  int32_t reaskTicks = 500;
  int32_t limitTicks = 6000;
};
ZtCloseTimes& ztCloseTimes();

}  // namespace corvane
