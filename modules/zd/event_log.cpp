// The diagnostic event log: recording into the ring buffer and the thread
// records, the log file, and the debugger output.
#include "modules/zd/event_log.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <fmt/format.h>
#include <mutex>
#include <unistd.h>

#include "modules/gx/data/paths.h"
#include "modules/gx/ui_services/errors.h"
#include "modules/zd/glob.h"
#include "modules/zd/zd.h"
#include "runtime/core/calendar.h"
#include "runtime/core/text.h"

namespace corvane {

constinit ZdGlob zd_glob;

namespace {

constexpr std::size_t kFileNameSize = 256;
constexpr int32_t kCentisecondsPerHour = 360000;

struct EventLog {
  // Guards everything below, and the appends to the log file. Stands for the
  // thread module's numbered lock 3 until that lock arrives.
  std::mutex lock3;
  std::array<ZdLogRecord, kLogSlots> buffer;
  std::array<ZdLogRecord, kLogThreads> threads;
  int32_t writePosition = 0;
  int32_t sequence = 0;
  int32_t threadFilter = 0;
  int32_t startClock = 0;
  bool fileOpen = false;
  std::string fileHost;
};

EventLog& eventLog() {
  static EventLog state;
  return state;
}

// Raised while this thread formats a record: logging calls made by the
// formatting itself are dropped, so the log never records itself.
thread_local int formattingDepth = 0;

struct FormattingGuard {
  FormattingGuard() { ++formattingDepth; }
  ~FormattingGuard() { --formattingDepth; }
  FormattingGuard(const FormattingGuard&) = delete;
  FormattingGuard& operator=(const FormattingGuard&) = delete;
};

// Copies Text into a blank-padded field, cut without splitting a UTF-8 character.
template <std::size_t N>
void putText(std::array<char, N>& field, std::string_view text) {
  const std::string_view kept = utf8Cut(text, N);
  field.fill(' ');
  std::copy(kept.begin(), kept.end(), field.data());
}

// The warning beep of a station without a speaker: a line on the station's log.
void warningBeep(std::string_view what, std::string_view file) {
  fmt::print(stderr, "zd: {} [{}]\n", what, file);
}

void debuggerOutput(std::string line) {
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);  // one write, so lines of two threads never mix
}

void appendToLogFile(const ZdLogFields& fields) {
  const std::string line = zdFileLine(fields);
  EventLog& log = eventLog();
  std::lock_guard lock(log.lock3);
  if (!log.fileOpen) return;
  const int fd = ::open(log.fileHost.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
  if (fd < 0) return warningBeep("cannot open the log file", log.fileHost);
  struct flock denyWrite {};
  denyWrite.l_type = F_WRLCK;
  denyWrite.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_SETLK, &denyWrite) != 0) {
    ::close(fd);
    return warningBeep("the log file is held by another program", log.fileHost);
  }
  if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
    warningBeep("cannot append to the log file", log.fileHost);
  ::close(fd);
}

// The run time's window-event state of this thread (event, focus, selected,
// accepted, field); none until the window model reports it.
std::array<int32_t, 5> currentEventState() { return {0, 0, 0, 0, 0}; }

// The request and the response that the window-handler class hands between
// window procedures; none until that class arrives.
int32_t windowRequest() { return 0; }
int32_t windowResponse() { return 0; }

std::atomic<int32_t> threadsNumbered{0};
thread_local int32_t threadNumber = 0;

}  // namespace

int32_t zdThreadNumber() {
  if (threadNumber == 0) threadNumber = threadsNumbered.fetch_add(1) % kLogThreads + 1;
  return threadNumber;
}

void zdSetThreadNumber(int32_t thread) {
  if (thread >= 1 && thread <= kLogThreads) threadNumber = thread;
}

// The local time of day changes with the zone's offset only at whole hours, so
// the clock is worked out from the system's time once an hour per thread.
// Not clockNow(): it reads the local time (under glibc's time-zone lock) on every call, at twice the cost.
int32_t zdClock() {
  thread_local int64_t hourStart = -1;  // hundredths since the epoch
  thread_local int32_t clockAtHour = 0;
  using namespace std::chrono;
  const int64_t now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() / 10;
  if (hourStart < 0 || now < hourStart || now >= hourStart + kCentisecondsPerHour) {
    const std::time_t seconds = static_cast<std::time_t>(now / 100);
    std::tm local{};
    localtime_r(&seconds, &local);
    const int64_t sinceHour = static_cast<int64_t>(local.tm_min) * 6000 + local.tm_sec * 100 + now % 100;
    hourStart = now - sinceHour;
    clockAtHour = clockFromParts(local.tm_hour, 0);
  }
  return clockAtHour + static_cast<int32_t>(now - hourStart);
}

void zdLogRecord(ZdLogType type, std::string_view where, std::string_view text, int16_t file, int32_t value) {
  if (!zdSwitch(zd_glob.ZDLOGENABLE) || formattingDepth != 0) return;
  const int32_t thread = zdThreadNumber();
  const int32_t when = zdClock();
  std::array<int32_t, 5> event{};
  int32_t errorCode = 0;
  if (type == ZdLogType::Event) event = currentEventState();
  if (type == ZdLogType::Exit) errorCode = GXERRORCODE();

  EventLog& log = eventLog();
  ZdLogRecord record;
  bool stored = false;
  bool toFile = false;
  {
    std::lock_guard lock(log.lock3);
    record = log.threads[static_cast<std::size_t>(thread - 1)];
    stored = log.threadFilter == 0 || log.threadFilter == thread;
    if (stored) {
      log.writePosition = (log.writePosition < 1 || log.writePosition >= kLogSlots) ? 1 : log.writePosition + 1;
      record.SEQUENCE = ++log.sequence;
    }
    record.WHEN = when;
    record.THREAD = thread;
    putText(record.WHERE, where);
    switch (type) {
      case ZdLogType::Event:
        putText(record.TYPE, "EVNT");
        record.setLongAt(zdlog::EVENT, event[0]);
        record.setLongAt(zdlog::FOCUS, event[1]);
        record.setLongAt(zdlog::SELECTED, event[2]);
        record.setLongAt(zdlog::ACCEPTED, event[3]);
        record.setLongAt(zdlog::FIELD, event[4]);
        break;
      case ZdLogType::Entry:
        putText(record.TYPE, "NTRY");
        record.setLongAt(zdlog::REQUEST, windowRequest());
        record.setLongAt(zdlog::ENTRYFILE, file);
        record.setLongAt(zdlog::ENTRYREC, value);
        break;
      case ZdLogType::Exit:
        putText(record.TYPE, "EXIT");
        record.setLongAt(zdlog::RESPONSE, windowResponse());
        record.setLongAt(zdlog::ERRORCODE, errorCode);
        record.setLongAt(zdlog::EXITCODE, value);
        break;
      case ZdLogType::Trace: {
        // The text is cut by bytes: it may carry a measure's binary bytes.
        putText(record.TYPE, "TRCE");
        const std::size_t size = std::min(text.size(), zdlog::WHATSIZE);
        std::fill_n(record.LOGSPACE.data() + zdlog::WHAT, zdlog::WHATSIZE, ' ');
        std::copy_n(text.data(), size, record.LOGSPACE.data() + zdlog::WHAT);
        record.setLongAt(zdlog::TRACEFILE, file);
        record.setLongAt(zdlog::TRACEREC, value);
        break;
      }
    }
    log.threads[static_cast<std::size_t>(thread - 1)] = record;
    if (stored) log.buffer[static_cast<std::size_t>(log.writePosition - 1)] = record;
    toFile = stored && log.fileOpen;
  }
  const bool toDebugger = stored && zdSwitch(zd_glob.ZDLOGDEBUGENABLE);
  if (!toFile && !toDebugger) return;
  FormattingGuard formatting;
  const ZdLogFields fields = zdFormatRecord(record, 0, true);
  if (toFile) appendToLogFile(fields);
  if (toDebugger) debuggerOutput(zdDebugLine(fields));
}

void ZDLOGON(std::string_view fileName) {
  zdSetSwitch(zd_glob.ZDLOGENABLE, 1);
  fileName = clip(fileName);
  if (fileName.empty()) return;
  EventLog& log = eventLog();
  std::lock_guard lock(log.lock3);
  log.fileOpen = false;
  zd_glob.ZDLOGFILENAME = std::string(fileName.substr(0, kFileNameSize));
  // A name with a drive has no host file yet: it cannot be created.
  const std::optional<std::string> host = hostPath(zd_glob.ZDLOGFILENAME);
  if (!host) return warningBeep("cannot create the log file", zd_glob.ZDLOGFILENAME);
  log.fileHost = *host;
  const int fd = ::open(log.fileHost.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return warningBeep("cannot create the log file", log.fileHost);
  ::close(fd);
  log.fileOpen = true;
}

void ZDLOGOFF() {
  {
    EventLog& log = eventLog();
    std::lock_guard lock(log.lock3);
    log.fileOpen = false;
  }
  zdSetSwitch(zd_glob.ZDLOGENABLE, 0);
}

void ZDLOGEVENTON() { zdSetSwitch(zd_glob.ZDLOGEVENTENABLE, 1); }
void ZDLOGEVENTOFF() { zdSetSwitch(zd_glob.ZDLOGEVENTENABLE, 0); }
void ZDLOGENTRYON() { zdSetSwitch(zd_glob.ZDLOGENTRYENABLE, 1); }
void ZDLOGENTRYOFF() { zdSetSwitch(zd_glob.ZDLOGENTRYENABLE, 0); }
void ZDLOGEXITON() { zdSetSwitch(zd_glob.ZDLOGEXITENABLE, 1); }
void ZDLOGEXITOFF() { zdSetSwitch(zd_glob.ZDLOGEXITENABLE, 0); }
void ZDLOGTRACEON() { zdSetSwitch(zd_glob.ZDLOGTRACEENABLE, 1); }
void ZDLOGTRACEOFF() { zdSetSwitch(zd_glob.ZDLOGTRACEENABLE, 0); }

ZdLogRecord zdLogSlot(int32_t slot) {
  if (slot < 1 || slot > kLogSlots) return {};
  std::lock_guard lock(eventLog().lock3);
  return eventLog().buffer[static_cast<std::size_t>(slot - 1)];
}

ZdLogRecord zdLogThreadRecord(int32_t thread) {
  if (thread < 1 || thread > kLogThreads) return {};
  std::lock_guard lock(eventLog().lock3);
  return eventLog().threads[static_cast<std::size_t>(thread - 1)];
}

int32_t zdLogWritePosition() {
  std::lock_guard lock(eventLog().lock3);
  return eventLog().writePosition;
}

int32_t zdLogSequence() {
  std::lock_guard lock(eventLog().lock3);
  return eventLog().sequence;
}

int32_t zdLogThreadFilter() {
  std::lock_guard lock(eventLog().lock3);
  return eventLog().threadFilter;
}

void zdLogSetThreadFilter(int32_t thread) {
  std::lock_guard lock(eventLog().lock3);
  eventLog().threadFilter = thread;
}

int32_t zdLogStartClock() {
  std::lock_guard lock(eventLog().lock3);
  return eventLog().startClock;
}

void zdLogStart() {
  const int32_t now = zdClock();
  std::lock_guard lock(eventLog().lock3);
  eventLog().writePosition = 0;
  eventLog().sequence = 0;
  eventLog().threadFilter = 0;
  eventLog().startClock = now;
}

void zdLogClearBuffer() {
  const int32_t now = zdClock();
  std::lock_guard lock(eventLog().lock3);
  eventLog().buffer.fill(ZdLogRecord{});
  eventLog().writePosition = 0;
  eventLog().sequence = 0;
  eventLog().startClock = now;
}

void zdLogClearThreads() {
  std::lock_guard lock(eventLog().lock3);
  eventLog().threads.fill(ZdLogRecord{});
}

bool zdLogFileOpen() {
  std::lock_guard lock(eventLog().lock3);
  return eventLog().fileOpen;
}

}  // namespace corvane
