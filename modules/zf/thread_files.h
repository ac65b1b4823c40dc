// What the file system offers about the tables a thread holds open: the
// counted logical opens, the table state stack, the physical opens within the
// process's file limit, idle closing and suspending, and the record cache budget.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "modules/zf/catalogue.h"

namespace corvane {


// One thread's state of one table: the part of the thread's file table that a
// table's file-context stack saves and restores.
struct ZfThredEntry {
  int16_t REOPENED = 0;      // nested opens with NoPush since the last saved state
  int16_t LASTKEYSEQUENCE = 0;  // the interrupted scan's key; negated once its position is saved
  int16_t KEYSEQUENCE = 0;   // the key the table is read in (0: file order)
  int16_t KEYFIXFIELD = 0;
  uint8_t DIRECTION = 0;
  uint8_t WATCHARMED = 0;
  uint8_t WATCHACTIVE = 0;   // the record in the buffer was read watched
  uint8_t NOMEMOARMED = 0;   // the next read leaves the memos unread
  uint8_t NOMEMOACTIVE = 0;  // the record in the buffer was read without memos
  uint8_t NOSUSPEND = 0;
};
// The calling thread's entry for a table (1 to 139) or an older-layout id (-1 to
// -173); any other number shares a scratch entry.
ZfThredEntry& zfThred(int16_t file);

// The rest of a thread's state of a table: whether and how its file is open on
// the thread and how many logical opens it has. The stack leaves it alone.
struct ZfOpenEntry {
  uint8_t OPENED = 0;     // the file is physically open on this thread
  uint8_t BOOTMODE = 0;   // opened from the boot folder
  int16_t OPENCOUNT = 0;  // logical opens not yet closed; 0 with OPENED: held open idle
  int32_t LASTUSED = 0;   // clock (hundredths of a second) of the last open or use
  int32_t USESTAMP = 0;   // zfUseCounter at the last open or close
  uint8_t EXCLUSIVE = 0;  // opened for exclusive use
};
ZfOpenEntry& zfOpenState(int16_t file);

// ---- Logical opens, counted and nested per thread
// Opens the table on the calling thread: 0 or an error code. A nested open
// saves the table's state unless NoPush; Boot takes the boot folder's copy;
// Quiet shows no message for a failed physical open; Exclusive asks for the
// table alone. Registry (empty counts as omitted) resolves the file through
// another registry.
int32_t ZFOPEN(int16_t file, uint8_t noPush = 0, uint8_t boot = 0, uint8_t quiet = 0, uint8_t exclusive = 0,
               std::optional<std::string_view> registry = std::nullopt);
void ZFCLOSE(int16_t file);
uint8_t ZFISOPEN(int16_t file);
// The process's operation counter: it orders the tables by recency.
int32_t zfUseCounter();
void zfResetUseCounter();  // to 1, as pre-initialisation does

// ---- The table state stack
int32_t ZFPUSH(int16_t file, uint8_t savePosition);
int32_t ZFPOP(int16_t file, uint8_t keepPosition);
// Saves an interrupted scan's position once, when the table is in a nested
// open that saved its state (Force: at once, whatever the nesting).
int32_t ZFSAVEPOSITION(int16_t file, uint8_t force);

// ---- Physical opens and closes
int32_t zfOpenPhysical(int16_t file, uint8_t boot, uint8_t quiet, uint8_t exclusive,
                       std::optional<std::string_view> registry = std::nullopt);
// The owner's open in access mode 12h, 42h or 40h with the first-open checks.
int32_t zfOpenUsing(int16_t file, uint8_t mode);
int32_t zfClosePhysical(int16_t file, uint8_t dropCache);
// Closes the calling thread's least recently used idle file; 1 when one closed.
uint8_t zfCloseOldestIdle();
// 1 when the table is (now) physically closed on the calling thread.
uint8_t ZFCLOSETIGHT(int16_t file);
// Closes every table the calling thread holds open; 0, or the number of the
// first table that could not be closed. Forget also forgets every path.
int16_t ZFCLOSETIGHTALL(uint8_t forget);
uint8_t zfIsOpenAnywhere(int16_t file);
std::string zfOpenOnThreads(int16_t file);  // "1,3,7"
int32_t zfOpenFiles();                      // files open on at least one thread
int32_t zfThreadFiles(int thread);          // files open on that thread

// ---- Idle closing, suspend and resume
// 0: signal every thread holding files (the timer's call); the calling thread's
// own number: close its idle files and suspend its unused tables.
void ZFCLOSEIDLEFILES(int16_t threadNo);
// Resumes the table (0: every table) and, when given, sets its NOSUSPEND flag.
int32_t ZFRESUME(int16_t file = 0, std::optional<uint8_t> noSuspend = std::nullopt);
// Re-opens the table if the calling thread suspended it; 0 when it is usable.
int32_t zfUnsuspend(int16_t file);
int32_t zfSuspend(int16_t file);
// A resume that cannot open the file tries at most this often when nobody
// answers its monitor.
inline constexpr int kResumeAttempts = 20;
// The station's timer, standing in for the frame's clock monitor until the
// frame exists: while it lives, and while the frame does not run, it calls
// ZFCLOSEIDLEFILES(0) every Interval (by default the monitor's
// zxClockUpDateInterval seconds), which signals each thread holding files.
class ZfIdleTimer {
 public:
  explicit ZfIdleTimer(std::optional<std::chrono::milliseconds> interval = std::nullopt);
  ~ZfIdleTimer();
  ZfIdleTimer(const ZfIdleTimer&) = delete;
  ZfIdleTimer& operator=(const ZfIdleTimer&) = delete;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// ---- Record cache budget over every table's record cache
int32_t zfCacheReset();
void zfCacheCharge(int16_t file, int32_t change);
bool zfCacheLookup(int16_t file);
bool zfCacheKeep(int16_t file);
bool zfCacheDrop(int16_t file);
void zfCacheTrim(int16_t file, int32_t keep, int32_t age);
bool zfCacheMakeRoom(int16_t file);
// A table's cached records (its last activity into LastActivity); for any other
// file number the bytes all caches hold.
int32_t zfCacheStatus(int16_t file, int32_t* lastActivity = nullptr);

// ---- For tests: the clock (hundredths of a second) of LASTUSED and the cache's
// last activity; empty restores the monotonic clock.
void zfSetOpenFilesClock(std::function<int32_t()> clock);
int32_t zfClock();
// The monotonic clock at its coarse resolution (a few milliseconds): read for
// every record a scan keeps in the cache, where the precise clock costs more
// than the copy.
std::chrono::steady_clock::time_point zfCoarseNow();

// ---- Services of other parts of the file system, as far as they are built
// The registry window: answers as a user who cancels (-6).
int32_t zfSetRegistry();

}  // namespace corvane
