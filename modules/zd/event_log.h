// The event log's own state and the services that the event log window and the
// module's start use: the ring buffer of the last 1024 records, one record per
// thread, the thread filter, and the formatting of a record for the log file
// and the debugger output.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace corvane {

inline constexpr int32_t kLogSlots = 1024;
inline constexpr int32_t kLogThreads = 64;
inline constexpr std::size_t kLogFields = 18;
inline constexpr std::size_t kLogFieldWidth = 128;

// One log record. The type-specific part LOGSPACE is laid over by the group of
// the record's type; bytes that the group does not cover keep what the
// thread's record held before.
struct ZdLogRecord {
  int32_t SEQUENCE = 0;  // 0: an empty slot
  std::array<char, 4> TYPE{' ', ' ', ' ', ' '};
  std::array<char, 20> WHERE{};
  int32_t WHEN = 0;      // clock at recording
  int32_t THREAD = 0;
  std::array<char, 128> LOGSPACE{};

  ZdLogRecord() { WHERE.fill(' '); }
  std::string_view type() const { return {TYPE.data(), TYPE.size()}; }
  std::string_view where() const { return {WHERE.data(), WHERE.size()}; }
  int32_t longAt(std::size_t offset) const {
    int32_t value;
    std::memcpy(&value, LOGSPACE.data() + offset, sizeof value);
    return value;
  }
  void setLongAt(std::size_t offset, int32_t value) { std::memcpy(LOGSPACE.data() + offset, &value, sizeof value); }
};

// Offsets of the group fields in LOGSPACE.
namespace zdlog {
inline constexpr std::size_t EVENT = 0, FOCUS = 4, SELECTED = 8, ACCEPTED = 12, FIELD = 16;  // "EVNT"
inline constexpr std::size_t REQUEST = 0, ENTRYFILE = 4, ENTRYREC = 8;                      // "NTRY"
inline constexpr std::size_t RESPONSE = 0, ERRORCODE = 4, EXITCODE = 8;                     // "EXIT"
inline constexpr std::size_t WHAT = 0, WHATSIZE = 120, TRACEFILE = 120, TRACEREC = 124;     // "TRCE"
}  // namespace zdlog

// ---- State, read and cleared under the log's lock
ZdLogRecord zdLogSlot(int32_t slot);            // slot 1 to 1024
ZdLogRecord zdLogThreadRecord(int32_t thread);  // thread 1 to 64
int32_t zdLogWritePosition();
int32_t zdLogSequence();
int32_t zdLogThreadFilter();
void zdLogSetThreadFilter(int32_t thread);
int32_t zdLogStartClock();
// Start-up: write position and sequence counter 0, thread filter 0, a new start clock.
void zdLogStart();
// Blanks all 1024 slots, sets write position and sequence counter to 0 and takes a new start clock.
void zdLogClearBuffer();
void zdLogClearThreads();
// True while the log file is open (created successfully and not yet closed).
bool zdLogFileOpen();

// ---- Formatting
using ZdLogFields = std::array<std::string, kLogFields>;
// The 18 output fields of a record (each cut to 128 bytes), times relative to BaseClock.
ZdLogFields zdFormatRecord(const ZdLogRecord& record, int32_t baseClock, bool threadNames);
// The debugger line: "Corvane:" and each field with its heading, without the line end.
std::string zdDebugLine(const ZdLogFields& fields);
// The log file line: the 18 fields separated by commas, with CR LF.
std::string zdFileLine(const ZdLogFields& fields);
// The trace text with each embedded measure shown as its display text.
std::string zdDecodeWhat(std::string_view what);
// The name of a window event number ("Accepted", "Signal:3", "Event:999").
std::string zdEventName(int32_t event);

// ---- Stand-ins of the run time, until the thread registry and the clock arrive
// This thread's number, 1 to 64. Until threads are registered a thread is
// numbered at its first log call; zdSetThreadNumber numbers it explicitly.
int32_t zdThreadNumber();
void zdSetThreadNumber(int32_t thread);
// Hundredths of a second since midnight, plus one.
int32_t zdClock();

}  // namespace corvane
