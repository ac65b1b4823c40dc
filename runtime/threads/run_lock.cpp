// The run lock: a ticket lock, so that threads get it in the order they asked;
// its making also sets the store's hook that releases it around blocking calls.
#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stdexcept>

#include "runtime/store/store.h"
#include "runtime/threads/threads.h"

namespace corvane {
namespace {

// Each waiter sleeps on the turn slot of its ticket, so that passing the turn
// wakes the next thread in line rather than every waiting thread.
class RunLock {
 public:
  // Turn-taking starts here: from now on the store gives the run lock up while
  // it waits for the data set, so that other threads run meanwhile.
  RunLock() {
    setBlockingHook([](const std::function<void()>& call) { runBlocking(call); });
  }

  void acquire() {
    std::unique_lock lock(mutex_);
    wait(lock, next_++);
  }
  void release() {
    std::unique_lock lock(mutex_);
    passTurn();
  }
  // Takes the next ticket before passing the turn on, so that no thread that
  // yields later can get in line ahead of this one.
  void pass() {
    std::unique_lock lock(mutex_);
    const uint64_t ticket = next_++;
    passTurn();
    wait(lock, ticket);
  }

 private:
  static constexpr std::size_t kSlots = 128;  // more than the threads that can wait at once

  void wait(std::unique_lock<std::mutex>& lock, uint64_t ticket) {
    turns_[ticket % kSlots].wait(lock, [&] { return serving_ == ticket; });
  }
  void passTurn() {
    ++serving_;
    turns_[serving_ % kSlots].notify_all();
  }

  std::mutex mutex_;
  std::array<std::condition_variable, kSlots> turns_;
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
