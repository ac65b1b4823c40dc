// The Debug System module zd: the diagnostic event log that every module
// reports window events, procedure entries and exits and trace points to, the
// debug settings of the local context file, and the developer's debugger break.
// This header is the module's interface to the others.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "modules/common/lifecycle.h"

#include "modules/zd/critical_sections.h"
#include "modules/zd/glob.h"

namespace corvane {

inline uint8_t zdSwitch(uint8_t& flag) { return std::atomic_ref<uint8_t>(flag).load(std::memory_order_relaxed); }
inline void zdSetSwitch(uint8_t& flag, uint8_t on) {
  std::atomic_ref<uint8_t>(flag).store(on, std::memory_order_relaxed);
}

// ---- Logging
// Each call returns at once when its record type's switch is off, and after
// one more byte test when the master switch is off.
enum class ZdLogType : uint8_t { Event, Entry, Exit, Trace };
void zdLogRecord(ZdLogType type, std::string_view where, std::string_view text, int16_t file, int32_t value);
inline bool zdLogging(uint8_t& typeSwitch) { return zdSwitch(typeSwitch) && zdSwitch(zd_glob.ZDLOGENABLE); }

inline void ZDLOGEVENT(std::string_view where = {}) {
  if (zdLogging(zd_glob.ZDLOGEVENTENABLE)) zdLogRecord(ZdLogType::Event, where, {}, 0, 0);
}
inline void ZDLOGENTRY(std::string_view where, int16_t file = 0, int32_t recNo = 0) {
  if (zdLogging(zd_glob.ZDLOGENTRYENABLE)) zdLogRecord(ZdLogType::Entry, where, {}, file, recNo);
}
inline void ZDLOGEXIT(std::string_view where, int32_t exitCode = 0) {
  if (zdLogging(zd_glob.ZDLOGEXITENABLE)) zdLogRecord(ZdLogType::Exit, where, {}, 0, exitCode);
}
// Text may carry a measure: the byte 129 followed by the measure's 12 bytes.
inline void ZDLOGTRACE(std::string_view where, std::string_view text = {}, int16_t file = 0, int32_t recNo = 0) {
  if (zdLogging(zd_glob.ZDLOGTRACEENABLE)) zdLogRecord(ZdLogType::Trace, where, text, file, recNo);
}

// Switches logging on; a file name that is not blank also starts that log file
// afresh (empty). Without a name an open log file stays open.
void ZDLOGON(std::string_view fileName = {});
// Closes the log file and switches logging off.
void ZDLOGOFF();
void ZDLOGEVENTON();
void ZDLOGEVENTOFF();
void ZDLOGENTRYON();
void ZDLOGENTRYOFF();
void ZDLOGEXITON();
void ZDLOGEXITOFF();
void ZDLOGTRACEON();
void ZDLOGTRACEOFF();

// ---- The developer's debugger break
// Mode 1: nothing; mode 2: a break; any other mode asks first whether to break
// (Title, "GPF Now!" when empty). Without an attached debugger nothing happens.
void ZDASKGPF(uint8_t mode, std::string_view title = {});
// True when a debugger is attached to this process.
bool zdDebuggerAttached();

// ---- Module end
// The last call at program end: reports "ZD has not stopped!" when the module
// was started and not stopped.
void ZDPOSTTERMINATE();

// ---- Profiler settings (read at start; the profiler and its window use them)
extern uint8_t zdProfilerEnabled;
extern int32_t zdProfilerThread;  // 0: all threads

// ---- The module's windows, started through ZDRUN.
// Stand-ins: each returns at once until its window arrives.
void zdBenchMark();
void zdEventSource();
void zdLogBrowse();
void zdProfileBrowse();

}  // namespace corvane
