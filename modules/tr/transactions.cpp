// The transaction engine: the program's one writing transaction, its levels and
// open modes, the store frame under it, the event log and fast mode.
#include "modules/as/glob.h"
#include "modules/tr/glob.h"
#include "modules/tr/transactions.h"
#include "modules/zu/glob.h"
#include "modules/zx/glob.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "modules/as/as.h"
#include "modules/gx/gx.h"
#include "modules/tr/tr.h"
#include "modules/zb/zb.h"
#include "modules/zd/zd.h"
#include "modules/zf/zf.h"
#include "modules/zt/zt.h"
#include "modules/zu/zu.h"
#include "modules/zx/zx.h"
#include "runtime/core/calendar.h"
#include "runtime/core/error_codes.h"
#include "runtime/core/last_error.h"
#include "runtime/store/store.h"
#include "runtime/threads/threads.h"
#include "runtime/ui/ui.h"

namespace corvane {
namespace {

constexpr int16_t kLastFile = 138;
constexpr int32_t kWrongThread = -3;
constexpr int32_t kAccepted = 30;  // the store's begin also accepted
constexpr int64_t kClocksPerDay = 8'640'000;
constexpr int16_t kRecordLogFile = 42;  // its own missing records are never listed

struct NestedEntry {
  int16_t file;
  uint8_t mode;
};

// The program's transaction. Owner, active and fast thread are read by any
// thread (atomics) and changed under `guard`; everything else is touched only by
// the owner thread.
struct State {
  std::mutex guard;
  std::condition_variable changed;  // the owner or the fast thread went
  std::atomic<int32_t> owner{0};
  std::atomic<int32_t> active{0};
  std::atomic<int32_t> fastThread{0};
  int32_t fastDepth = 0;

  std::string name;
  int level = 0;
  int32_t abortCode = 0;
  int16_t abortFile = 0;
  int32_t abortRecNo = 0;
  std::string abortText;
  std::string abortMessage;
  bool logoutDone = false;
  bool noEvents = false;
  std::optional<std::vector<NestedEntry>> nested;  // the current nested level's list
  std::vector<std::optional<std::vector<NestedEntry>>> enclosing;
  int64_t eventCounter = 0;
  int64_t lastFlush = 0;
  int32_t consecutive = 0;  // transactions begun in the current burst
  int32_t burstStart = 0;   // the clock that opened it; 0 before the first
  std::atomic<bool> clockLogged{false};
  std::atomic<bool> clockLogDeferred{false};

  std::array<bool, kLastFile + 1> included{};
  std::array<uint8_t, kLastFile + 1> mode{};
  std::array<bool, kLastFile + 1> opened{};  // opened by the transaction: it closes them
  std::array<bool, kLastFile + 1> recoveryMarked{};
  std::array<bool, kLastFile + 1> fastMarked{};  // marked until fast mode ends
  std::array<int32_t, kLastFile + 1> commits{};

  std::vector<Connection*> frame;     // connections whose store transaction this one began
  std::vector<Connection*> streamed;  // fast mode: connections in one long store transaction
  std::vector<Connection*> savepoints;
};

State& state() {
  static State s;
  return s;
}

int32_t self() { return threadNumber(); }

std::vector<int16_t> includedFiles(bool eventLogFirst) {
  State& s = state();
  std::vector<int16_t> files;
  if (eventLogFirst && s.included[kTreFile]) files.push_back(kTreFile);
  for (int16_t file = 1; file <= kLastFile; ++file)
    if (s.included[file] && !(eventLogFirst && file == kTreFile)) files.push_back(file);
  return files;
}

// The distinct connections of the included tables, the event log's first.
std::vector<Connection*> connectionsOfIncluded() {
  std::vector<Connection*> out;
  for (const int16_t file : includedFiles(true)) {
    Connection* connection = zfConnectionThis(file);
    if (connection != nullptr && std::find(out.begin(), out.end(), connection) == out.end())
      out.push_back(connection);
  }
  return out;
}

void wakeWaiting() {
  State& s = state();
  { const std::lock_guard lock(s.guard); }
  s.changed.notify_all();
}

// Waits for `free` under the guard, with the run lock given up meanwhile; true
// when the thread had to wait.
template <class Free>
bool waitUntil(std::unique_lock<std::mutex>& lock, Free free) {
  if (free()) return false;
  State& s = state();
  lock.unlock();
  runBlocking([&] {
    std::unique_lock inner(s.guard);
    s.changed.wait(inner, free);
  });
  lock.lock();
  return true;
}

bool othersHold() {
  const State& s = state();
  const int32_t me = self();
  const int32_t owner = s.owner.load();
  const int32_t fast = s.fastThread.load();
  return (owner != 0 && owner != me) || (fast != 0 && fast != me);
}

void report(int16_t file, const std::string& text, int32_t code) { GXDISPLAYERROR(file, text, code); }

// Opens a table for the transaction; a table this thread already holds open
// stays as it is (and the transaction leaves it open).
int32_t openForTransaction(int16_t file) {
  ZFOPENTHIS(file, 0x42);
  const int32_t code = errorCode();
  if (code == kStoreOk) state().opened[file] = true;
  return code == kFileAlreadyOpen ? kStoreOk : code;
}

void closeForTransaction(int16_t file) {
  State& s = state();
  if (!s.opened[file]) return;
  s.opened[file] = false;
  ZFCLOSETHIS(file);
}

int timeoutMs() { return std::max<int32_t>(tr_glob.trLogoutTime, 1) * 1000; }

// ---- The store frame
void releaseFileSet(bool afterRollback) {
  State& s = state();
  std::vector<int16_t> files = includedFiles(true);
  std::reverse(files.begin(), files.end());  // the event log last
  for (const int16_t file : files) {
    if (afterRollback) ZFUNLOGOUTTHIS(file);
    if (tr_glob.trPessimisticLocking) ZFUNLOCKTHIS(file);
  }
  s.frame.clear();
}

void rollbackFrame() {
  State& s = state();
  for (Connection* connection : s.frame) connection->rollback();
  releaseFileSet(true);
}

int32_t lockAndLogout() {
  State& s = state();
  const std::vector<int16_t> files = includedFiles(true);
  if (tr_glob.trPessimisticLocking) {
    for (const int16_t file : files) {
      ZFLOCKTHIS(file, static_cast<int16_t>(std::max<int32_t>(tr_glob.trLogoutTime, 1)));
      if (const int32_t code = errorCode(); code != kStoreOk) return code;
    }
  }
  for (const int16_t file : files) ZFLOGOUTTHIS(file);
  s.frame.clear();
  for (Connection* connection : connectionsOfIncluded()) {
    const int32_t code = connection->begin(timeoutMs());
    if (code != kStoreOk) return code;
    s.frame.push_back(connection);
  }
  // A table another process has locked keeps this begin out all the same.
  if (tr_glob.trPessimisticLocking) return kStoreOk;
  for (const int16_t file : files)
    if (zfLockedElsewhere(file)) return kFileLocked;
  return kStoreOk;
}

void pause(int32_t hundredths) {
  if (hundredths <= 0) return;
  runBlocking([&] { std::this_thread::sleep_for(std::chrono::milliseconds(hundredths * 10)); });
}

bool retryable(int32_t code) { return code == kFileLocked || code == kCannotLogTransaction; }

// A thread that begins more than trMaxConsecutiveTransactions transactions
// within trMinTransactionInterval waits that long, so that other stations get
// at the data set; only while the frame runs and the system is not stopping.
void throttle() {
  State& s = state();
  if (tr_glob.trMaxConsecutiveTransactions == 0 || zx_glob.ZXFRAMERUNNING == 0 || zx_glob.ZXSHUTTINGDOWN != 0) return;
  if (s.burstStart != 0 && GXELAPSEDTICKS(s.burstStart) < tr_glob.trMinTransactionInterval) {
    if (++s.consecutive > tr_glob.trMaxConsecutiveTransactions)
      ZTWAIT(tr_glob.trMinTransactionInterval, "Delaying: " + s.name);
  } else {
    s.consecutive = 1;
  }
}

// While another station holds the data set the begin tries again, under a
// monitor the user may cancel. Nobody can cancel without a screen, in the
// agent, or when the monitor runs on another thread: then it gives up after
// kBeginAttempts. Between attempts no store transaction is open, so the
// monitor's pause question holds up no other station.
int32_t retryFrame(int32_t code) {
  State& s = state();
  bool monitorOpen = false;
  for (int attempt = 2; retryable(code); ++attempt) {
    rollbackFrame();  // first: a monitor is not started inside a store transaction
    if (!monitorOpen) monitorOpen = GXMONITORSTART("Accessing database [" + s.name + "]", 0, true);
    const bool answerable = monitorOpen && screenAttached() && !ASISAGENT();
    if (!answerable && attempt > kBeginAttempts) break;
    // The pause question is the pause when someone can answer it; else, or
    // for a shorter interval, a plain pause: a table locked elsewhere answers
    // at once, and trying without one would take the data set from the other
    // stations over and over.
    if (answerable && tr_glob.trMinTransactionInterval > 99)
      GXMONITORPAUSE(static_cast<int32_t>(std::lround(tr_glob.trMinTransactionInterval / 100.0)));
    else
      pause(tr_glob.trMinTransactionInterval);
    if (monitorOpen && GXMONITORSTEP(fmt::format("Access attempt#{}", attempt)) != 0) {
      code = kFileLocked;  // the user cancelled: the monitor has aborted the transaction
      break;
    }
    code = lockAndLogout();
  }
  if (monitorOpen) GXMONITORSTOP(0);
  return code;
}

void beginFrame() {
  State& s = state();
  throttle();
  s.logoutDone = false;
  int32_t code = lockAndLogout();
  if (retryable(code)) code = retryFrame(code);
  if (code == kStoreOk || code == kAccepted) {
    s.logoutDone = true;
    return;
  }
  report(0, "trBegin: Cannot access database for writing", code);
  rollbackFrame();
}

// Tables are marked for recovery only in their first trRigorousCheckLimit
// committed transactions after the start. Fast mode commits nothing until it
// flushes, so its tables stay marked from their first transaction to the end
// of fast mode: once each, not twice a transaction.
void setRecoveryMarks() {
  State& s = state();
  const bool fast = s.fastThread.load() == self();
  for (int16_t file = 1; file <= kLastFile; ++file) {
    if (!s.included[file]) continue;
    const bool mark = s.commits[static_cast<std::size_t>(file)] < tr_glob.trRigorousCheckLimit;
    if (fast) {
      if (mark && !s.fastMarked[file]) ZFRECOVERSET(file, 0, 0);
      s.fastMarked[file] = s.fastMarked[file] || mark;
      continue;
    }
    if (mark) ZFRECOVERSET(file, 0, 0);
    s.recoveryMarked[file] = mark;
  }
}

void clearRecoveryMarks(std::array<bool, kLastFile + 1>& marked) {
  for (int16_t file = 1; file <= kLastFile; ++file) {
    if (!marked[file]) continue;
    ZFRECOVERCLEAR(file, 0, 0);
    marked[file] = false;
  }
}

// Tells the thread's monitor when it shows one, else the trace.
void progress(std::string_view what, bool monitorShown) {
  const std::string& name = state().name;
  if (monitorShown)
    GXMONITORSTEP(fmt::format("{}: {}", what, name), 0);
  else
    ZDLOGTRACE("trEnd", fmt::format("{} {}", what, name));
}

// Fast mode: the store transaction runs on; this transaction is a savepoint in it.
void beginFast() {
  State& s = state();
  for (Connection* connection : connectionsOfIncluded()) {
    if (std::find(s.streamed.begin(), s.streamed.end(), connection) == s.streamed.end()) {
      if (const int32_t code = connection->stream(timeoutMs()); code != kStoreOk) {
        report(0, "trBegin: Cannot access database for writing", code);
        return;
      }
      s.streamed.push_back(connection);
    }
    if (const int32_t code = connection->savepoint(); code != kStoreOk) {
      report(0, "trBegin: Cannot access database for writing", code);
      return;
    }
    s.savepoints.push_back(connection);
  }
}

int32_t flushFast() {
  State& s = state();
  progress("Flushing", GXMONITORACTIVE(false));
  int32_t result = kStoreOk;
  for (Connection* connection : s.streamed)
    if (const int32_t code = connection->flush(); code != kStoreOk && result == kStoreOk) result = code;
  s.lastFlush = s.eventCounter;
  return result;
}

// ---- The steps of the outermost TREND
void endStep() {
  State& s = state();
  clearRecoveryMarks(s.recoveryMarked);
  if (s.burstStart == 0 || GXELAPSEDTICKS(s.burstStart) >= tr_glob.trMinTransactionInterval) s.burstStart = clockNow();
  s.logoutDone = false;
  trThred().transaction = 0;
  for (int16_t file = 1; file <= kLastFile; ++file) {
    if (!s.included[file]) continue;
    if (s.mode[file] == 1 || s.mode[file] == 3) closeForTransaction(file);
    s.included[file] = false;
    s.mode[file] = 0;
  }
  s.abortCode = 0;
  s.abortFile = 0;
  s.abortRecNo = 0;
  s.abortText.clear();
  s.abortMessage.clear();
  s.savepoints.clear();
  s.level = 0;
  {
    const std::lock_guard lock(s.guard);
    s.active = 0;
    s.owner = 0;
  }
  GXSETERRORCODE(0);
  wakeWaiting();
  if (s.clockLogDeferred.load() && s.fastThread.load() != self()) {
    s.clockLogDeferred = false;
    ZXSYNCCLOCK();
    ASLOGCLOCK(0);
  }
}

int32_t rollbackStep(uint8_t quiet) {
  State& s = state();
  ZDLOGTRACE("trEnd:Rollback");
  const int32_t code = s.abortCode;
  const std::string text = s.abortText;
  const std::string message = s.abortMessage;
  const int16_t file = s.abortFile;
  const int32_t recNo = s.abortRecNo;
  const std::string name = s.name;
  GXCURSORSETBUSY();
  TREVENT(0, 0, kEventRollback);
  if (s.fastThread.load() == self()) {
    for (Connection* connection : s.savepoints) connection->rollbackToSavepoint();
    s.savepoints.clear();
    flushFast();
  } else if (s.logoutDone) {
    rollbackFrame();
    s.lastFlush = s.eventCounter;
  }
  if (code == kDriverError) ZFRECOVERSET(file, 0, 1);
  GXCURSORRESTORE();
  endStep();
  if (file != 0 && recNo != 0) TRLOGMISSINGRECORD(file, recNo);
  if (code == kDriverError || quiet == 0) {
    GXSHOWERRORMESSAGE(file, code, text, message, name + ":Transaction Aborted", quiet >= 2 ? quiet : 0);
    ASAUDITLOG(name + ":Transaction Aborted", file);
  }
  ZDLOGTRACE("trEnd:RollBack");
  return code;
}

int32_t commitStep(uint8_t quiet, uint8_t flush) {
  State& s = state();
  ZDLOGTRACE("trEnd:Commit");
  GXCURSORSETBUSY();
  TREVENT(0, 0, kEventCommit);
  if (s.fastThread.load() == self()) {
    if (s.abortCode == 0) {
      for (Connection* connection : s.savepoints) connection->releaseSavepoint();
      s.savepoints.clear();
      if (flush != 0 || s.eventCounter - s.lastFlush >= tr_glob.trFlushInterval) {
        if (const int32_t code = flushFast(); code != kStoreOk)
          TRABORT(0, "trEnd: COMMIT failed on " + s.name, code);
      }
    }
  } else if (s.logoutDone) {
    const bool monitorShown = GXMONITOROPEN();
    progress("Committing", monitorShown);
    int32_t failed = kStoreOk;
    for (Connection* connection : s.frame)
      if (const int32_t code = connection->commit(); code != kStoreOk && failed == kStoreOk) failed = code;
    if (failed != kStoreOk) {
      TRABORT(0, "trEnd: COMMIT failed on " + s.name, failed);
      GXCURSORRESTORE();
      return rollbackStep(quiet);
    }
    for (const int16_t file : includedFiles(false)) ++s.commits[static_cast<std::size_t>(file)];
    releaseFileSet(false);
    s.lastFlush = s.eventCounter;
    progress("Committed", monitorShown);
  } else {
    TRABORT(0, "trEnd: No LOGOUT performed for " + s.name, kErrorInternal);
  }
  GXCURSORRESTORE();
  if (s.abortCode != 0) return rollbackStep(1);
  endStep();
  ZDLOGTRACE("trEnd:Commit");
  return 0;
}

}  // namespace

TrThred& trThred() {
  thread_local TrThred stamp;
  return stamp;
}

// ---- Waiting and preparing
void TRWAIT(uint8_t noResume) {
  State& s = state();
  std::unique_lock lock(s.guard);
  const bool waited = waitUntil(lock, [] { return !othersHold(); });
  lock.unlock();
  if (noResume == 0 && waited) ZFRESUME(0);
}

namespace {

// The guard, taken once no other thread owns a transaction or runs fast mode;
// the waits in between re-open this thread's tables.
std::unique_lock<std::mutex> takeWhenFree() {
  State& s = state();
  for (;;) {
    std::unique_lock lock(s.guard);
    if (!othersHold()) return lock;
    lock.unlock();
    TRWAIT(0);
  }
}

}  // namespace

void TRPREPARE(std::string_view name) {
  State& s = state();
  const int32_t me = self();
  std::unique_lock lock = takeWhenFree();
  if (s.owner.load() == me) {
    lock.unlock();
    if (s.active.load() != 0) {
      s.enclosing.push_back(std::move(s.nested));
      s.nested.emplace();
    } else {
      TRABORT(0, "Nested trPrepare attempted before trBegin", kErrorInternal);
    }
    return;
  }
  s.owner = me;
  lock.unlock();
  s.name = std::string(name.substr(0, 32));
  GXSETERRORCODE(0);
  if (s.nested || !s.enclosing.empty()) {
    // A nested level an earlier transaction left open: dropped here, or every
    // later transaction would abort the same way.
    s.nested.reset();
    s.enclosing.clear();
    TRABORT(0, "Previous transaction incorrectly terminated", kErrorInternal);
  }
}

void TRINCLUDE(int16_t file, uint8_t mode) {
  State& s = state();
  if (file < 1 || file > kLastFile) {
    report(0, fmt::format("trInclude() called with illegal FileNo [{}]", file), kErrorInternal);
    return;
  }
  if (s.owner.load() != self()) {
    report(0, fmt::format("trInclude() called on thread {} while transaction active on thread {}", self(),
                          s.owner.load()),
           kErrorInternal);
    return;
  }
  if (s.abortCode != 0) return;
  const bool begun = s.active.load() != 0;
  if (s.included[file]) {
    uint8_t asked = mode;
    uint8_t& held = s.mode[file];
    uint8_t raised = held;
    bool open = false;
    if (asked == 1 && held == 2) raised = 1, open = true;
    else if (asked == 1 && held == 3) raised = 1;
    else if (asked == 2 && held == 3) raised = 1, asked = 1;
    else if (asked == 3 && held == 2) raised = 3, open = true;
    if (raised != held) {
      if (begun) {
        TRABORT(file, "trInclude: open mode changed after trBegin", kErrorInternal);
        return;
      }
      held = raised;
      if (open) {
        if (const int32_t code = openForTransaction(file); code != kStoreOk) {
          TRABORT(file, "(Re-)open", code);
          return;
        }
      }
    }
    if (s.nested) {
      const bool listed = std::any_of(s.nested->begin(), s.nested->end(),
                                      [&](const NestedEntry& entry) { return entry.file == file; });
      if (!listed) s.nested->push_back({file, asked});
    }
    return;
  }
  if (begun) {
    TRABORT(file, "new trInclude attempted after trBegin", kErrorInternal);
    return;
  }
  if (mode == 1 && zu_glob.ZUUPGRADEINPROGRESS != 0) {
    if (const int32_t code = ZUINCLUDE(file); code != 0) {
      TRABORT(file, "Preserve for upgrade", code);
      return;
    }
  }
  if (mode == 1 || mode == 3) {
    if (const int32_t code = openForTransaction(file); code != kStoreOk) {
      TRABORT(file, "(Re-)open", code);
      return;
    }
  }
  s.included[file] = true;
  s.mode[file] = mode;
}

bool TRINCLUDED(int16_t file, uint8_t mode, std::optional<int32_t> thread, uint8_t anyLevel) {
  const State& s = state();
  const int32_t asker = thread.value_or(self());
  const int32_t owner = s.owner.load();
  if (owner == 0) return false;
  if (asker != 0 && (asker != self() || owner != self())) return false;
  if (file < 1 || file > kLastFile || !s.included[file]) return false;
  const uint8_t held = s.mode[file];
  switch (mode) {
    case 1: if (held != 1) return false; break;
    case 2: if (held == 3) return false; break;
    case 3: if (held == 2) return false; break;
    case 255: return held == 1 || held == 2;
    default: break;
  }
  if (anyLevel != 0 || !s.nested) return true;
  return std::any_of(s.nested->begin(), s.nested->end(), [&](const NestedEntry& entry) { return entry.file == file; });
}

// ---- Beginning and ending
void TRBEGIN(uint8_t noEvents) {
  State& s = state();
  if (tr_glob.trEnableMultiSite == 0) noEvents = 1;
  if (s.owner.load() == 0) {
    TRPREPARE("Unknown");
    TRABORT(0, "No prepare", kErrorInternal);
  }
  if (s.owner.load() != self()) {
    report(0, fmt::format("trBegin() called on thread {} while transaction active on thread {}", self(),
                          s.owner.load()),
           kErrorInternal);
    return;
  }
  if (s.active.load() != 0) {
    ++s.level;
    return;
  }
  if (noEvents == 0) TRINCLUDE(kTreFile);
  s.active = self();
  s.level = 1;
  s.noEvents = noEvents != 0;
  ZDLOGTRACE("trBegin:LogoutFileSet");
  setRecoveryMarks();
  if (s.abortCode == 0) {
    if (s.fastThread.load() == self()) beginFast();
    else beginFrame();
  }
  TREVENT(0, 0, kEventLogout);
}

int32_t TREND(uint8_t quiet, uint8_t flush) {
  State& s = state();
  if (s.owner.load() != self()) {
    const bool other = s.owner.load() != 0;
    const int32_t code = other ? kWrongThread : kErrorInternal;
    GXMESSAGE(fmt::format("ERROR: {} {}.\n{}", code, GXERROR(code),
                          other ? "CAUSE: Parallel transaction attempted by another thread."
                                : "CAUSE: trEnd() called with no trBegin."),
              "Transaction Error");
    return kWrongThread;
  }
  if (s.level >= 2) {
    // A nested level opens nothing of its own: a thread holds one handle of a
    // table, which the outermost level opened or the caller keeps open.
    s.nested = std::move(s.enclosing.back());
    s.enclosing.pop_back();
    --s.level;
    return s.abortCode;
  }
  return s.abortCode != 0 ? rollbackStep(quiet) : commitStep(quiet, flush);
}

// ---- Failures
void TRABORT(int16_t file, std::string_view message, int32_t code, int32_t recNo) {
  State& s = state();
  if (s.owner.load() != self() || s.abortCode != 0) return;
  const int32_t effective = code == 0 ? kErrorTransactionAborted : code;
  s.abortCode = effective;
  s.abortText = GXERROR(effective);
  s.abortFile = file;
  s.abortRecNo = recNo;
  s.abortMessage = std::string(message);
  if (ZBISBOOTABLE()) ZDASKGPF(0, "trAbort:" + s.abortText);
}

namespace {

// The other record that holds the buffer's values in a unique key: the first
// record of the key at those values, when it is not the buffer's own record
// (Put) or at all (add). The table's buffer and position stay as they were.
int32_t duplicateOf(int16_t file, int16_t key, int32_t own, bool put) {
  if (zfKeyKindThis(file, key) % 2 == 0) return 0;  // duplicates allowed
  if (zfPushState(file, 0) != 0) return 0;
  ZFGETTHIS(file, key);
  const int32_t found = errorCode() == kStoreOk ? ZFGETRECNO(file) : 0;
  zfPopState(file, 0);
  return put && found == own ? 0 : found;
}

}  // namespace

void TRCHECK(int16_t file, std::string_view message) {
  State& s = state();
  const int32_t code = errorCode();
  if (s.owner.load() != self() || s.abortCode != 0 || code == 0) return;
  TRABORT(file, message, code, 0);
  if (code != kDuplicateKey || file == 0) return;
  // Which key and which other record: the add failed or the put would clash.
  const int32_t own = ZFGETRECNO(file);
  const std::string label = ZFLABEL(file);
  std::string& text = s.abortText;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  int32_t duplicate = 0;
  for (const bool put : {true, false}) {
    for (int16_t key = 1; key <= ZFLASTKEY(file) && duplicate == 0; ++key) {
      duplicate = duplicateOf(file, key, own, put);
      if (duplicate != 0)
        text += fmt::format(" [{}] ({})\nDup is [{}]", ZFKEYNAME(file, key), put ? "put" : "add",
                            ZFDESCRIBE(label, duplicate, false));
    }
    if (duplicate != 0) break;
  }
  text += fmt::format("\nThis is [{}]\nThis RecNo:{}, Dup RecNo:{}", ZFDESCRIBE(label, own, false), own, duplicate);
  setErrorCode(code);
}

int32_t TRABORTED() {
  const State& s = state();
  return s.owner.load() == self() ? s.abortCode : 0;
}

void TRUNABORT() {
  State& s = state();
  if (s.owner.load() == self()) s.abortCode = 0;
}

int32_t TRCOMMITTED(uint8_t anyThread) {
  const int32_t owner = state().owner.load();
  return anyThread != 0 || owner == self() ? owner : 0;
}

int32_t TRACTIVE(uint8_t anyThread) {
  const int32_t active = state().active.load();
  return anyThread != 0 || active == self() ? active : 0;
}

// ---- The event log
int32_t TREVENT(int16_t file, int32_t recNo, uint8_t op, std::optional<uint8_t> site) {
  State& s = state();
  if (s.active.load() != self()) {
    GXMESSAGE(fmt::format("ERROR: {} {}.\nCAUSE: Transaction not active on this thread", kWrongThread,
                          GXERROR(kWrongThread)),
              "trEvent");
    return kWrongThread;
  }
  TrThred& stamp = trThred();
  if (op == kEventLogout) {
    stamp.date = today();
    stamp.clock = clockNow();
    // Date and clock folded as the stored numbers always were: the low 32 bits
    // of the 64-bit value.
    const int64_t folded = static_cast<int64_t>(stamp.date) * kClocksPerDay + stamp.clock;
    stamp.transaction = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(folded < 0 ? -folded : folded)));
  }
  if ((op == kEventRollback || op == kEventCommit) && s.abortCode == kDriverError) return 0;
  ++s.eventCounter;
  if (s.noEvents || op == kEventSelect) return 0;
  tre::Record& event = trLayer(kTreFile).record<tre::Record>();
  // The highest clock: the last record of the clock key.
  zfClearRecordThis(kTreFile, 0);
  zfClearKeyHighThis(kTreFile, tre::ClockKey, 0);
  zfSetKeyThis(kTreFile, tre::ClockKey);
  ZFPREVIOUSTHIS(kTreFile);
  const int32_t clock = errorCode() == kStoreOk ? event.Clock + 1 : 1;
  zfClearRecordThis(kTreFile, 0);
  if (op == kEventLogout) {
    stamp.transaction = clock;
    stamp.date = today();
    stamp.clock = clockNow();
  }
  event.Clock = clock;
  event.Transaction = stamp.transaction;
  event.File = file == 0 ? std::string() : ZFLABEL(file);
  event.Rec = recNo;
  event.Op = op;
  event.Date = today();
  event.Time = clockNow();
  event.User = as_glob.ASUSERRECNO;
  event.Site = site.value_or(tr_glob.trSite);
  event.Station = tr_glob.trStation.view();
  event.TransactionName = s.name;
  ZFADDTHIS(kTreFile);
  if (const int32_t code = errorCode(); code != kStoreOk) {
    TRABORT(kTreFile, "trEvent: Add(tre)", code, 0);
    return code;
  }
  return 0;
}

std::string TREVENTOPNAME(uint8_t op) {
  switch (op) {
    case kEventInsert: return "Insert";
    case kEventChange: return "Change";
    case kEventDelete: return "Delete";
    case kEventSelect: return "Select";
    case kEventReserve: return "Reserve";
    case kEventAddReserved: return "AddReserved";
    case kEventLogout: return "Logout";
    case kEventRollback: return "Rollback";
    case kEventCommit: return "Commit";
    default: return fmt::format("[{}]", op);
  }
}

uint8_t TRLOGMISSINGRECORD(int16_t file, int32_t recNo) {
  constexpr std::string_view kList = "MISSING";
  if (file == kRecordLogFile) return 0;
  if (GXLOGLISTPRESENT(kList, file, recNo) != 0) return 1;
  GXLOGLISTADD(kList, file, recNo, GXTIMESTAMP());
  return 0;
}

void TRLOGSESSIONCLOCK(uint8_t force) {
  State& s = state();
  if (!s.clockLogged.load() || force != 0 || s.clockLogDeferred.load()) {
    s.clockLogged = true;
    s.clockLogDeferred = false;
    ASLOGCLOCK(force);
    return;
  }
  s.clockLogDeferred = true;
}

bool trStoreTransactionOpen() {
  const State& s = state();
  const int32_t me = self();
  const auto open = [](const std::vector<Connection*>& connections) {
    return std::any_of(connections.begin(), connections.end(),
                       [](const Connection* connection) { return connection->inTransaction(); });
  };
  // Only this thread changes the lists it is asked about here.
  if (s.fastThread.load() == me && open(s.streamed)) return true;
  return s.active.load() == me && open(s.frame);
}

// ---- Fast mode
int32_t TRFASTTRANSACTIONS(std::optional<int32_t> flushInterval) {
  State& s = state();
  const int32_t me = self();
  std::unique_lock lock = takeWhenFree();
  if (s.fastThread.load() == me) {
    ++s.fastDepth;
    return 0;
  }
  if (s.owner.load() == me) {
    lock.unlock();
    return GXDISPLAYERROR(0, "trFastTransactions: Attempted inside a transaction!", kErrorInternal);
  }
  s.fastThread = me;
  s.fastDepth = 1;
  if (flushInterval) tr_glob.trFlushInterval = *flushInterval;
  s.lastFlush = s.eventCounter;
  return 0;
}

void TRSAFETRANSACTIONS() {
  State& s = state();
  const int32_t me = self();
  std::unique_lock lock(s.guard);
  const int32_t fast = s.fastThread.load();
  std::string refusal;
  if (fast == 0) refusal = "trSafeTransactions: Attempted when not in fast mode!";
  else if (fast != me)
    refusal = fmt::format("trSafeTransactions: Attempted on wrong thread! This is thread {}, should be {}", me, fast);
  else if (s.fastDepth == 1 && s.owner.load() == me) refusal = "trSafeTransactions: Attempted inside transaction!";
  if (!refusal.empty()) {
    lock.unlock();
    GXDISPLAYERROR(0, refusal, kErrorInternal);
    return;
  }
  if (--s.fastDepth > 0) return;
  for (Connection* connection : s.streamed) connection->endStream();
  s.streamed.clear();
  clearRecoveryMarks(s.fastMarked);
  s.lastFlush = s.eventCounter;
  s.fastThread = 0;
  lock.unlock();
  wakeWaiting();
}

int32_t TRISTRANSACTIONSFAST(uint8_t anyThread) {
  const int32_t fast = state().fastThread.load();
  return anyThread != 0 || fast == self() ? fast : 0;
}

int32_t TRTRANSACTIONSFASTDEPTH() {
  const State& s = state();
  return s.fastThread.load() == self() ? s.fastDepth : 0;
}

}  // namespace corvane
