// The transaction engine: the program's one writing transaction, its levels and
// open modes, the store frame under it, the event log and fast mode.
#include "modules/as/glob.h"
#include "modules/tr/glob.h"
#include "modules/tr/transactions.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "modules/as/as.h"
#include "modules/gx/ui_services/errors.h"
#include "modules/gx/ui_services/messages.h"
#include "modules/tr/tr.h"
#include "modules/zf/zf.h"
#include "runtime/core/calendar.h"
#include "runtime/core/error_codes.h"
#include "runtime/core/last_error.h"
#include "runtime/store/store.h"
#include "runtime/threads/threads.h"

namespace corvane {
namespace {

constexpr int16_t kLastFile = 138;
constexpr int32_t kWrongThread = -3;
constexpr int32_t kAccepted = 30;  // the store's begin also accepted
constexpr int64_t kClocksPerDay = 8'640'000;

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

  std::array<bool, kLastFile + 1> included{};
  std::array<uint8_t, kLastFile + 1> mode{};
  std::array<bool, kLastFile + 1> opened{};  // opened by the transaction: it closes them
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

void beginFrame() {
  State& s = state();
  s.logoutDone = false;
  int32_t code = lockAndLogout();
  for (int attempt = 2; (code == kFileLocked || code == kCannotLogTransaction) && attempt <= kBeginAttempts;
       ++attempt) {
    rollbackFrame();
    if (tr_glob.trMinTransactionInterval > 99) pause(tr_glob.trMinTransactionInterval);
    code = lockAndLogout();
  }
  if (code == kStoreOk || code == kAccepted) {
    s.logoutDone = true;
    return;
  }
  report(0, "trBegin: Cannot access database for writing", code);
  rollbackFrame();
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
  int32_t result = kStoreOk;
  for (Connection* connection : s.streamed)
    if (const int32_t code = connection->flush(); code != kStoreOk && result == kStoreOk) result = code;
  s.lastFlush = s.eventCounter;
  return result;
}

// ---- The steps of the outermost TREND
void endStep() {
  State& s = state();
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
}

int32_t rollbackStep(uint8_t quiet) {
  State& s = state();
  const int32_t code = s.abortCode;
  const std::string text = s.abortText;
  const std::string message = s.abortMessage;
  const int16_t file = s.abortFile;
  const std::string name = s.name;
  TREVENT(0, 0, kEventRollback);
  if (s.fastThread.load() == self()) {
    for (Connection* connection : s.savepoints) connection->rollbackToSavepoint();
    s.savepoints.clear();
    flushFast();
  } else if (s.logoutDone) {
    rollbackFrame();
    s.lastFlush = s.eventCounter;
  }
  endStep();
  if (code == kDriverError || quiet == 0)
    GXSHOWERRORMESSAGE(file, code, text, message, name + ":Transaction Aborted", quiet >= 2 ? quiet : 0);
  return code;
}

int32_t commitStep(uint8_t quiet, uint8_t flush) {
  State& s = state();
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
    int32_t failed = kStoreOk;
    for (Connection* connection : s.frame)
      if (const int32_t code = connection->commit(); code != kStoreOk && failed == kStoreOk) failed = code;
    if (failed != kStoreOk) {
      TRABORT(0, "trEnd: COMMIT failed on " + s.name, failed);
      return rollbackStep(quiet);
    }
    for (const int16_t file : includedFiles(false)) ++s.commits[static_cast<std::size_t>(file)];
    releaseFileSet(false);
    s.lastFlush = s.eventCounter;
  } else {
    TRABORT(0, "trEnd: No LOGOUT performed for " + s.name, kErrorInternal);
  }
  if (s.abortCode != 0) return rollbackStep(1);
  endStep();
  return 0;
}

}  // namespace

TrThred& trThred() {
  thread_local TrThred stamp;
  return stamp;
}

// ---- Waiting and preparing
void TRWAIT(uint8_t /*noResume*/) {
  State& s = state();
  std::unique_lock lock(s.guard);
  waitUntil(lock, [] { return !othersHold(); });
}

void TRPREPARE(std::string_view name) {
  State& s = state();
  const int32_t me = self();
  std::unique_lock lock(s.guard);
  waitUntil(lock, [] { return !othersHold(); });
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
}

void TRCHECK(int16_t file, std::string_view message) {
  State& s = state();
  const int32_t code = errorCode();
  if (s.owner.load() != self() || s.abortCode != 0 || code == 0) return;
  TRABORT(file, message, code, 0);
  if (code != kDuplicateKey || file == 0) return;
  for (int16_t key = 1; key <= ZFLASTKEY(file); ++key) {
    if (ZFDUPLICATETHIS(file, key) == 0 || zfKeyKindThis(file, key) % 2 == 0) continue;
    s.abortText += fmt::format(" [{}] (add)\nThis is [{}]", ZFKEYNAME(file, key), zfRecordName(file, 0));
    break;
  }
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

// ---- Fast mode
int32_t TRFASTTRANSACTIONS(std::optional<int32_t> flushInterval) {
  State& s = state();
  const int32_t me = self();
  std::unique_lock lock(s.guard);
  waitUntil(lock, [] { return !othersHold(); });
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
