// The run lock: a ticket lock, so that threads get it in the order they asked.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stdexcept>

#include "runtime/threads/threads.h"

namespace corvane {
namespace {

class RunLock {
 public:
  void acquire() {
    std::unique_lock lock(mutex_);
    const uint64_t ticket = next_++;
    turn_.wait(lock, [&] { return serving_ == ticket; });
  }
  void release() {
    {
      std::lock_guard lock(mutex_);
      ++serving_;
    }
    turn_.notify_all();
  }
  // Takes the next ticket before passing the turn on, so that no thread that
  // yields later can get in line ahead of this one.
  void pass() {
    std::unique_lock lock(mutex_);
    const uint64_t ticket = next_++;
    ++serving_;
    turn_.notify_all();
    turn_.wait(lock, [&] { return serving_ == ticket; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable turn_;
  uint64_t next_ = 0;
  uint64_t serving_ = 0;
};

RunLock& runLock() {
  static RunLock lock;
  return lock;
}

thread_local bool tHoldsRunLock = false;

}  // namespace

void acquireRunLock() {
  if (tHoldsRunLock) throw std::logic_error("run lock taken twice by one thread");
  runLock().acquire();
  tHoldsRunLock = true;
}

void releaseRunLock() {
  if (!tHoldsRunLock) throw std::logic_error("run lock released by a thread that does not hold it");
  tHoldsRunLock = false;
  runLock().release();
}

bool holdsRunLock() { return tHoldsRunLock; }

void yieldRunLock() {
  if (!tHoldsRunLock) throw std::logic_error("run lock yielded by a thread that does not hold it");
  runLock().pass();
}

RunLockGap::RunLockGap() : held_(tHoldsRunLock) {
  if (held_) releaseRunLock();
}

RunLockGap::~RunLockGap() {
  if (held_) acquireRunLock();
}

}  // namespace corvane
