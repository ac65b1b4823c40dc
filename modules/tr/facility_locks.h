// Facility locks: named locks held as records of trx, seen by every station,
// on a facility (file 0, record 0) or on one record of any table. A hold nests
// on its thread through a depth, survives the transaction that took it, and
// names the station, the process and the thread that hold it. Each process that
// takes a lock holds a lock byte of its own in the data set while it runs, so
// that a lock whose process has ended can be told from a live one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

// ---- Taking, releasing and asking
// Includes trx in the transaction being prepared: a caller that takes or
// releases locks inside its own transaction calls it before its TRBEGIN.
void TRPREPARELOCKS();
// True when this thread now holds the lock (once more, when it held it). A lock
// held elsewhere aborts the (enclosing) transaction unless Quiet.
bool TRLOCK(std::string_view name, uint8_t quiet = 0, int16_t file = 0, int32_t recNo = 0,
            std::string_view description = {});
// Releases one hold of this thread's, or with Force whoever holds it.
void TRUNLOCK(std::string_view name, uint8_t force = 0, int16_t file = 0, int32_t recNo = 0);
// True when this thread of this process holds the lock.
bool TRMYLOCK(std::string_view name, int16_t file = 0, int32_t recNo = 0);
// True when anybody holds the lock; the holder's user, date, time and station
// go to those of the outputs given (each set to 0 or blank first).
bool TRISLOCKED(std::string_view name, int32_t* user = nullptr, int32_t* date = nullptr, int32_t* time = nullptr,
                std::string* station = nullptr, int16_t file = 0, int32_t recNo = 0);

// ---- Recovery at start
// Frees the locks held under this station's name whose process no longer runs
// (a crash left them); the locks of this station's live processes stay. Unless
// Automatic the user is asked first.
void trClearLocks(uint8_t automatic);

// ---- This process as a lock holder
struct TrProcess {
  std::string host;
  int32_t processId = 0;
  int32_t startDate = 0;
  int32_t startTime = 0;
  // Names the instance: the key of its lock byte.
  uint64_t key() const;
};
// The running process; a forked child is an instance of its own.
const TrProcess& trThisProcess();

}  // namespace corvane
