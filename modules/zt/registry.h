// The thread registry: starting a procedure on a thread of its own with typed
// start values, names and parents of threads 1 to 64, and the end of a thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/core/value_ref.h"

namespace corvane {

// A procedure started on a thread; it calls ZTTHREADRUNNING first and
// ZTTHREADSTOP last.
using ThreadProcedure = std::function<void()>;

// A start value handed to a new thread: a logical type (0: nothing; negative:
// plain text) and the caller's variable, read when the thread is started.
struct StartValue {
  int16_t type = 0;
  ValueRef value;
};
// The variable a new thread takes a start value of that type into.
struct StartSlot {
  int16_t type = 0;
  ValueRef value;
};

// ---- Starting and ending threads
// Starts Procedure on a new thread and queues its start values (type 0 left out)
// for it; returns the new thread's number, 0 when none could be started. NoWait
// skips the wait at the window gate.
int32_t ZTTHREADSTART(const ThreadProcedure& procedure, const StartValue& value1 = {},
                      const StartValue& value2 = {}, const StartValue& value3 = {},
                      const StartValue& value4 = {}, bool noWait = false);
// The first call of a started thread: registers it under Name, opens its
// back-stop window unless NoBackStop, and takes its start values. 0, or -13.
int32_t ZTTHREADRUNNING(std::string_view name, const StartSlot& slot1 = {}, const StartSlot& slot2 = {},
                        const StartSlot& slot3 = {}, const StartSlot& slot4 = {}, bool noBackStop = false);
// Registers the calling thread, not started by ZTTHREADSTART (the frame's).
void ZTTHREADREGISTER(std::string_view name);
// The last call of a thread: checks and releases what it still holds.
void ZTTHREADSTOP(std::string_view name, bool noBackStop = false);

// ---- Names, numbers and parents (thread 0: the calling thread)
void ZTTHREADSETNAME(int32_t thread, std::string_view name);
std::string ZTTHREADNAME(int32_t thread);
// The thread of that name or number; 0 when none.
int32_t ZTTHREADNUMBER(std::string_view nameOrNumber);
// Brings the thread's top window to the front; the thread number, 0 when none.
int32_t ZTTHREADRESUME(std::string_view nameOrNumber, bool noRestore = false);
int32_t ZTPARENT();
// Returns when no thread start is pending.
void ZTFLUSH();
// The fill colour of Thread before the call; Colour, when given, is the new one.
int32_t ZTTHREADCOLOUR(int32_t thread, std::optional<int32_t> colour = std::nullopt);

// ---- Inside the thread manager
// Opens or closes the calling thread's back-stop window.
void ztThreadSetBackStop(bool open, bool close);
// True while the thread's back-stop window is open.
bool ztBackStopOpen(int32_t thread);

}  // namespace corvane
