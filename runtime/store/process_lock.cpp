// Each process's own lock byte in a data set's lock file: taken once per
// process on a descriptor of its own, so that it ends with the process.
#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <set>
#include <string>

#include "runtime/store/lock_file.h"
#include "runtime/store/store.h"

namespace corvane {
namespace {

// The descriptor per lock file that holds this process's bytes. A forked child
// inherits its parent's descriptor, whose locks stay the parent's: it forgets
// them (by the process id) and opens its own.
struct Held {
  pid_t pid = 0;
  int fd = -1;
  std::set<uint64_t> keys;
};

std::mutex& guard() {
  static std::mutex mutex;
  return mutex;
}

std::map<std::string, Held>& heldByFile() {
  static std::map<std::string, Held> held;
  return held;
}

}  // namespace

int32_t holdProcessLock(const DataSet& dataSet, uint64_t key) {
  if (dataSet.lockPath().empty()) return kFileNotFound;
  const std::lock_guard lock(guard());
  Held& held = heldByFile()[dataSet.lockPath()];
  if (held.pid != getpid()) {
    if (held.fd >= 0) close(held.fd);  // the parent's description stays open in the parent
    held = Held{getpid(), -1, {}};
  }
  if (held.keys.count(key) != 0) return kStoreOk;
  if (held.fd < 0) {
    held.fd = open(dataSet.lockPath().c_str(), O_RDWR | O_CLOEXEC);
    if (held.fd < 0) return kAccessDenied;
  }
  if (!lockByte(held.fd, processLockByte(key), LockKind::Write)) return kFileLocked;
  held.keys.insert(key);
  return kStoreOk;
}

bool processLockHeld(const DataSet& dataSet, uint64_t key) {
  if (dataSet.lockPath().empty()) return false;
  // A description of its own: a lock held through any other one, this
  // process's included, shows as a conflict.
  const int fd = open(dataSet.lockPath().c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = processLockByte(key);
  probe.l_len = 1;
  const bool held = fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
  close(fd);
  return held;
}

}  // namespace corvane
