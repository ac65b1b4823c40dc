// Byte-range locks on the data set's lock file "corvane.tcf": open-file-
// description locks, so each descriptor (one per connection and per open table)
// is its own owner, between threads as between processes. Internal to the store.
#pragma once

#include <sys/types.h>

#include <cstdint>

namespace corvane {

enum class LockKind { Read, Write, Unlock };

// Byte 0 belongs to the whole data set, byte 1000 + n to table n.
inline constexpr off_t kDataSetLockByte = 0;
inline constexpr off_t tableLockByte(int16_t fileNo) { return 1000 + fileNo; }

// Takes, changes or drops the lock on one byte without waiting; false when
// another descriptor holds a lock that conflicts.
bool lockByte(int fd, off_t byte, LockKind kind);

}  // namespace corvane
