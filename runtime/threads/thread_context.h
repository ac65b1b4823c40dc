// Inside the threads area: what the run-time layer keeps for each thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "runtime/threads/threads.h"

namespace corvane::threads_detail {

using Clock = std::chrono::steady_clock;

struct Timer {
  int32_t ticks = 0;
  Clock::time_point due;
};

struct ThreadContext : std::enable_shared_from_this<ThreadContext> {
  int number = 0;
  // Guards the queue, which other threads post to, and the making of blocks,
  // which other threads read; the thread reads its own blocks without it, as
  // only the thread itself adds to them.
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Event> queue;
  std::map<int32_t, Timer> timers;  // the thread's own only
  std::vector<std::shared_ptr<void>> blocks;  // by block kind
  Event current;  // read and written by its own thread only
};

// The calling thread's context: its procedure thread's, or one of its own on a
// thread that is not a procedure thread.
ThreadContext& self();
// Thread Number's context (0: the caller's); empty when no such thread runs.
std::shared_ptr<ThreadContext> contextOf(int number);

}  // namespace corvane::threads_detail
