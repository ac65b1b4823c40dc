// Byte-range locks on the data set's lock file "corvane.tcf": open-file-
// description locks, so each descriptor (one per connection and per open table)
// is its own owner, between threads as between processes; and waiting for them
// with the run lock released. Internal to the store.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>

namespace corvane {

enum class LockKind { Read, Write, Unlock };

// Byte 0 belongs to the whole data set, byte 1000 + n to table n.
inline constexpr off_t kDataSetLockByte = 0;
inline constexpr off_t tableLockByte(int16_t fileNo) { return 1000 + fileNo; }

// Takes, changes or drops the lock on one byte without waiting; false when
// another descriptor holds a lock that conflicts.
bool lockByte(int fd, off_t byte, LockKind kind);
// The same, waiting up to TimeoutMs for another holder to let go, with the run
// lock released while it waits.
bool lockByteWaiting(int fd, off_t byte, LockKind kind, int timeoutMs);

// Byte 2000 + n is table n's file lock (Table::lock), apart from its open mode.
inline constexpr off_t tableFileLockByte(int16_t fileNo) { return 2000 + fileNo; }

// Runs Call with the run lock released (through the blocking hook), once per
// thread: a wait inside another such wait does not release it again.
void whileBlocked(const std::function<void()>& call);

}  // namespace corvane

namespace corvane {

// A process's own byte (holdProcessLock): above every table's bytes, one of
// 2^40 picked by the process's key.
inline constexpr off_t processLockByte(uint64_t key) {
  return (off_t{1} << 32) + static_cast<off_t>(key % (uint64_t{1} << 40));
}

}  // namespace corvane
