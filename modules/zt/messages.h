// Thread messages (typed values queued for a thread) and signals (events posted
// into a thread's queue), with the predicates an event loop tests them with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/core/value_ref.h"

namespace corvane {

// Signal events.
inline constexpr int32_t kSignalIdle = 1024;
inline constexpr int32_t kSignalFromThread = 1024;  // plus the sending thread, 1025 to 1088
inline constexpr int32_t kSignalFileIdle = 1089;
inline constexpr int32_t kSignalBusy = 1090;
inline constexpr int32_t kSignalStopLL = 1091;

// The queue's answer when a thread has no message.
inline constexpr int32_t kNoMessage = 30;

// ---- Messages
// Queues Value of logical type Type, packed (negative: as plain text of up to
// 64 characters), for ToThread from the calling thread. 0, or the reported error.
int32_t ZTPUTMESSAGE(int32_t toThread, int16_t type, ValueRef value);
// Takes the calling thread's first message, which must be of Type, into Value
// and its sender into FromThread (either may be left out). 0, or the reported
// error code.
int32_t ZTGETMESSAGE(int32_t* fromThread, int16_t type, ValueRef value = {});
// The type of the calling thread's first message; 0 when none.
int16_t ZTISMESSAGE();
// ZTGETMESSAGE for any thread (0: the calling one); Quiet reports nothing.
int32_t ztPopMessage(int32_t thread, int32_t* fromThread, int16_t type, ValueRef value, bool quiet);

// ---- Signals
void ZTSIGNAL(int32_t thread);
// These four post nothing while the system shuts down.
void ZTSIGNALIDLE(int32_t thread);
void ZTSIGNALBUSY(int32_t thread);
void ZTSIGNALFILEIDLE(int32_t thread);
void ZTSIGNALSTOPLL(int32_t thread);
// The sending thread when the current event is a signal from a thread; else 0.
int32_t ZTISSIGNAL();
bool ZTISIDLE();
bool ZTISBUSY();
bool ZTISFILEIDLE();
bool ZTISSTOPLL();

}  // namespace corvane
