// Facility locks on trx: taking, releasing and asking, each change in a small
// transaction of its own, and the recovery of the locks a crashed process of
// this station left.
#include "modules/tr/facility_locks.h"

#include <fmt/format.h>
#include <unistd.h>

#include <vector>

#include "modules/as/glob.h"
#include "modules/gx/ui_services/messages.h"
#include "modules/ls/ls.h"
#include "modules/tr/glob.h"
#include "modules/tr/tr.h"
#include "modules/zf/zf.h"
#include "modules/zv/entry_points.h"
#include "runtime/core/calendar.h"
#include "runtime/core/last_error.h"
#include "runtime/core/logical_type_numbers.h"
#include "runtime/core/text.h"
#include "runtime/store/store.h"
#include "runtime/threads/threads.h"

namespace corvane {
namespace {

constexpr int32_t kWrongThread = -3;
constexpr std::size_t kUserShown = 8;

trx::Record& lockRecord() { return trLayer(kTrxFile).record<trx::Record>(); }

// Sets the lock's key in the buffer, cleared first.
void setLockKey(std::string_view name, int16_t file, int32_t recNo) {
  zfClearRecordThis(kTrxFile, 0);
  trx::Record& lock = lockRecord();
  lock.Name = name;
  lock.ObjectFile = file == 0 ? std::string() : ZFLABEL(file);
  lock.ObjectRec = recNo;
}

// Reads the lock by its key: 0 or the code.
int32_t readLock(std::string_view name, int16_t file, int32_t recNo) {
  setLockKey(name, file, recNo);
  ZFGETTHIS(kTrxFile, trx::NameObjectKey);
  return errorCode();
}

bool heldByThisProcess(const trx::Record& lock) {
  const TrProcess& self = trThisProcess();
  return lock.Station == tr_glob.trStation && lock.Host == std::string_view(self.host) &&
         lock.ProcessId == self.processId && lock.StartDate == self.startDate && lock.StartTime == self.startTime;
}

bool heldByThisThread(const trx::Record& lock) {
  return lock.Locked != 0 && heldByThisProcess(lock) && lock.Thread == threadNumber();
}

std::string described(int16_t file, int32_t recNo, std::string_view name) {
  return ZFDESCRIBE(file == 0 ? std::string() : ZFLABEL(file), recNo, false) + " " + std::string(name);
}

// The data set trx lives in, through the calling thread's connection.
DataSet* lockDataSet() {
  Connection* connection = zfConnectionThis(kTrxFile);
  return connection ? &connection->dataSet() : nullptr;
}

// Holds this process's lock byte before it writes itself into a lock, so that
// the lock stays while the process runs.
int32_t holdOwnByte() {
  DataSet* dataSet = lockDataSet();
  return dataSet ? holdProcessLock(*dataSet, trThisProcess().key()) : kFileNotOpen;
}

void writeBack(std::string_view name) {
  ZFPUTTHIS(kTrxFile);
  TRCHECK(kTrxFile, "Writing lock: " + std::string(name));
  if (TRABORTED() == 0) TREVENT(kTrxFile, lockRecord().RecNo, kEventChange);
}

void removeLock(std::string_view name) {
  const int32_t recNo = lockRecord().RecNo;
  zfDeleteThis(kTrxFile);
  TRCHECK(kTrxFile, "Deleting lock: " + std::string(name));
  if (TRABORTED() == 0) TREVENT(kTrxFile, recNo, kEventDelete);
}

// FNV-1a over the instance's parts: the same instance gives the same key in
// every process that reads it from a lock.
uint64_t fnv(uint64_t hash, std::string_view bytes) {
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  return hash;
}

uint64_t keyOf(std::string_view host, int32_t processId, int32_t startDate, int32_t startTime) {
  return fnv(14695981039346656037ULL, fmt::format("{}|{}|{}|{}", clip(host), processId, startDate, startTime));
}

}  // namespace

uint64_t TrProcess::key() const { return keyOf(host, processId, startDate, startTime); }

const TrProcess& trThisProcess() {
  static TrProcess process;
  if (process.processId != static_cast<int32_t>(getpid())) {
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    process.host = std::string(utf8Cut(name, 64));
    process.processId = static_cast<int32_t>(getpid());
    process.startDate = today();
    process.startTime = clockNow();
  }
  return process;
}

void TRPREPARELOCKS() { TRINCLUDE(kTrxFile); }

bool TRLOCK(std::string_view name, uint8_t quiet, int16_t file, int32_t recNo, std::string_view description) {
  TRPREPARE("Lock: " + std::string(name));
  TRINCLUDE(kTrxFile);
  TRBEGIN(0);
  bool taken = false;
  trx::Record& lock = lockRecord();
  if (TRABORTED() == 0) {
    const int32_t code = readLock(name, file, recNo);
    if (code == kRecordNotFound) {
      // A record lock's first hold: its record is made, free.
      setLockKey(name, file, recNo);
      lock.RecNo = LSNEXTRECNO(kTrxFile);
      ZFADDTHIS(kTrxFile);
      TRCHECK(kTrxFile, "Adding lock: " + std::string(name));
      if (TRABORTED() == 0) TREVENT(kTrxFile, lock.RecNo, kEventInsert);
    } else if (code != 0) {
      TRCHECK(kTrxFile, "Reading lock: " + std::string(name));
    }
  }
  if (TRABORTED() == 0) {
    if (lock.Locked == 0) {
      if (const int32_t code = holdOwnByte(); code != 0) {
        TRABORT(kTrxFile, "trLock: this process cannot hold its lock byte", code);
      } else {
        const TrProcess& self = trThisProcess();
        lock.Locked = 1;
        lock.Station = tr_glob.trStation.view();
        lock.Thread = threadNumber();
        lock.Depth = 1;
        lock.Date = today();
        lock.Time = clockNow();
        lock.User = as_glob.ASUSERRECNO;
        if (!description.empty() && recNo != 0) lock.Description = description;
        lock.Host = self.host;
        lock.ProcessId = self.processId;
        lock.StartDate = self.startDate;
        lock.StartTime = self.startTime;
        writeBack(name);
        taken = true;
      }
    } else if (heldByThisThread(lock)) {
      lock.Depth = lock.Depth + 1;
      writeBack(name);
      taken = true;
    } else if (quiet == 0) {
      // Another process of this station counts as elsewhere: it is named.
      if (heldByThisProcess(lock)) {
        TRABORT(kTrxFile, described(file, recNo, name) + " already locked on this station", kWrongThread);
      } else {
        int32_t user = lock.User;
        std::string userText;
        ZVFORMAT(kTypeUserNo, user, userText, 0, kUserShown);
        TRABORT(kTrxFile,
                described(file, recNo, name) + " already locked on " + std::string(lock.Station.clipped()) + " by " +
                    std::string(clip(userText)),
                kWrongThread);
      }
    }
  }
  const int32_t ended = TREND(0, 0);
  return taken && ended == 0;
}

void TRUNLOCK(std::string_view name, uint8_t force, int16_t file, int32_t recNo) {
  TRPREPARE("Un-lock: " + std::string(name));
  TRINCLUDE(kTrxFile);
  TRBEGIN(0);
  trx::Record& lock = lockRecord();
  if (TRABORTED() == 0) {
    if (const int32_t code = readLock(name, file, recNo); code != 0) {
      TRABORT(kTrxFile, "trUnlock: zfGet()", kErrorRecordMissing);
    } else if (heldByThisThread(lock) || force != 0) {
      if (lock.Depth > 1) {
        lock.Depth = lock.Depth - 1;
      } else {
        lock.Depth = 0;
        lock.Locked = 0;
      }
      if (recNo != 0 && lock.Locked == 0)
        removeLock(name);
      else
        writeBack(name);
    } else {
      TRABORT(kTrxFile,
              described(file, recNo, name) + (lock.Locked != 0 ? " is locked by another thread" : " is not locked"),
              kWrongThread);
    }
  }
  TREND(0, 0);
}

namespace {

// Reads the lock without a transaction; the answer is whether it is held.
bool readWithoutTransaction(std::string_view name, int16_t file, int32_t recNo) {
  ZFOPENTHIS(kTrxFile, 0x42);
  const int32_t opened = errorCode();
  if (opened != 0 && opened != kFileAlreadyOpen) return false;
  const bool held = readLock(name, file, recNo) == 0 && lockRecord().Locked != 0;
  if (opened == 0) ZFCLOSETHIS(kTrxFile);
  return held;
}

}  // namespace

bool TRMYLOCK(std::string_view name, int16_t file, int32_t recNo) {
  return readWithoutTransaction(name, file, recNo) && heldByThisThread(lockRecord());
}

bool TRISLOCKED(std::string_view name, int32_t* user, int32_t* date, int32_t* time, std::string* station, int16_t file,
                int32_t recNo) {
  if (user) *user = 0;
  if (date) *date = 0;
  if (time) *time = 0;
  if (station) station->clear();
  if (!readWithoutTransaction(name, file, recNo)) return false;
  const trx::Record& lock = lockRecord();
  if (user) *user = lock.User;
  if (date) *date = lock.Date;
  if (time) *time = lock.Time;
  if (station) *station = std::string(lock.Station.clipped());
  return true;
}

void trClearLocks(uint8_t automatic) {
  struct Left {
    int32_t recNo;
    std::string name;
    std::string objectFile;
    int32_t objectRec;
  };
  std::vector<Left> left;
  ZFOPENTHIS(kTrxFile, 0x42);
  const int32_t opened = errorCode();
  if (opened != 0 && opened != kFileAlreadyOpen) return;
  DataSet* dataSet = lockDataSet();
  if (dataSet != nullptr) holdProcessLock(*dataSet, trThisProcess().key());
  trx::Record& lock = lockRecord();
  zfClearRecordThis(kTrxFile, 0);
  lock.Station = tr_glob.trStation.view();
  zfSetKeyThis(kTrxFile, trx::StationKey);
  for (ZFNEXTTHIS(kTrxFile); errorCode() == 0 && equalsFolded(lock.Station.clipped(), tr_glob.trStation.clipped()); ZFNEXTTHIS(kTrxFile)) {
    if (lock.Locked == 0) continue;
    // A lock whose process still holds its byte is a live process's (this
    // station may run several side by side): it stays.
    const uint64_t holder = keyOf(lock.Host.view(), lock.ProcessId, lock.StartDate, lock.StartTime);
    if (dataSet != nullptr && processLockHeld(*dataSet, holder)) continue;
    left.push_back({lock.RecNo, std::string(lock.Name.clipped()), std::string(lock.ObjectFile.clipped()),
                    lock.ObjectRec});
  }
  if (opened == 0) ZFCLOSETHIS(kTrxFile);
  if (left.empty()) return;
  if (automatic == 0 &&
      !GXCONFIRM(fmt::format("There appears to be {} facility locks set on this station when there shouldn't be any. "
                             "The first is:\n\n[{} {}]\n\nThis usually means the system crashed during a critical "
                             "operation.\n\nDo you want to take recovery action?",
                             left.size(), ZFDESCRIBE(left.front().objectFile, left.front().objectRec, false),
                             left.front().name),
                 "Bad Facility Locks"))
    return;
  TRPREPARE("trClearLocks");
  TRINCLUDE(kTrxFile);
  TRBEGIN(0);
  for (const Left& entry : left) {
    if (TRABORTED() != 0) break;
    zfClearRecordThis(kTrxFile, 0);
    lock.RecNo = entry.recNo;
    ZFGETTHIS(kTrxFile, trx::RecNoKey);
    if (errorCode() != 0) continue;
    if (lock.ObjectRec == 0) {
      lock.Depth = 0;
      lock.Locked = 0;
      writeBack(entry.name);
    } else {
      removeLock(entry.name);
    }
  }
  TREND(0, 0);
}

}  // namespace corvane
