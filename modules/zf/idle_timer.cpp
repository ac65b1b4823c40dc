// The station's idle-files timer: until the application frame runs its clock
// monitor, this timer asks every thread that holds data files to close its idle
// ones, at the monitor's interval.
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "modules/zf/zf.h"
#include "modules/zx/glob.h"
#include "runtime/threads/threads.h"

namespace corvane {

struct ZfIdleTimer::State {
  std::mutex mutex;
  std::condition_variable wake;
  bool stop = false;
  std::thread thread;
};

namespace {

// The clock monitor's interval between checks; read under the run lock, as the
// default value system may change it meanwhile.
std::chrono::milliseconds monitorInterval() {
  return std::chrono::seconds(std::max<int32_t>(zx_glob.zxClockUpDateInterval, 1));
}

}  // namespace

ZfIdleTimer::ZfIdleTimer(std::optional<std::chrono::milliseconds> interval) : state_(std::make_unique<State>()) {
  State& state = *state_;
  std::chrono::milliseconds first = interval.value_or(std::chrono::milliseconds(0));
  if (!interval) {
    if (holdsRunLock()) {
      first = monitorInterval();
    } else {
      const RunLockHold hold;
      first = monitorInterval();
    }
  }
  // Not a procedure thread: it touches module state only under the run lock,
  // and what it does there is to post events.
  state.thread = std::thread([&state, interval, first] {
    std::chrono::milliseconds wait = first;
    std::unique_lock lock(state.mutex);
    while (!state.wake.wait_for(lock, wait, [&state] { return state.stop; })) {
      lock.unlock();
      {
        const RunLockHold hold;
        if (zx_glob.ZXFRAMERUNNING == 0) ZFCLOSEIDLEFILES(0);
        wait = interval.value_or(monitorInterval());
      }
      lock.lock();
    }
  });
}

ZfIdleTimer::~ZfIdleTimer() {
  {
    const std::lock_guard lock(state_->mutex);
    state_->stop = true;
  }
  state_->wake.notify_all();
  // The timer may be waiting for the run lock that the caller holds.
  runBlocking([this] { state_->thread.join(); });
}

}  // namespace corvane
