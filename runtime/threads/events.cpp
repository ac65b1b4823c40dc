// Per-thread event queues and timers.
#include <algorithm>

#include "runtime/threads/thread_context.h"

namespace corvane {

using threads_detail::Clock;
using threads_detail::self;
using threads_detail::ThreadContext;

namespace {

bool takes(const EventFilter& filter, const Event& event) { return !filter || filter(event); }

std::deque<Event>::iterator firstTaken(std::deque<Event>& queue, const EventFilter& filter) {
  return std::find_if(queue.begin(), queue.end(), [&](const Event& event) { return takes(filter, event); });
}

}  // namespace

bool postEvent(int number, Event event) {
  std::shared_ptr<ThreadContext> context = threads_detail::contextOf(number);
  ThreadContext* target = context.get();
  if (number == 0 && !target) target = &self();
  if (!target) return false;
  {
    std::lock_guard lock(target->mutex);
    target->queue.push_back(std::move(event));
  }
  target->wake.notify_all();
  return true;
}

void postEventFront(Event event) {
  ThreadContext& context = self();
  std::lock_guard lock(context.mutex);
  context.queue.push_front(std::move(event));
}

std::optional<Event> peekEvent(const EventFilter& filter) {
  ThreadContext& context = self();
  std::lock_guard lock(context.mutex);
  const auto found = firstTaken(context.queue, filter);
  if (found == context.queue.end()) return std::nullopt;
  return *found;
}

bool discardEvent(const EventFilter& filter) {
  ThreadContext& context = self();
  std::lock_guard lock(context.mutex);
  const auto found = firstTaken(context.queue, filter);
  if (found == context.queue.end()) return false;
  context.queue.erase(found);
  return true;
}

std::size_t pendingEvents() {
  ThreadContext& context = self();
  std::lock_guard lock(context.mutex);
  return context.queue.size();
}

std::optional<Event> waitEvent(const EventFilter& filter, std::optional<std::chrono::milliseconds> limit) {
  ThreadContext& context = self();
  const Clock::time_point deadline = limit ? Clock::now() + *limit : Clock::time_point::max();
  RunLockGap gap;
  std::unique_lock lock(context.mutex);
  for (;;) {
    const Clock::time_point now = Clock::now();
    Clock::time_point wakeAt = deadline;
    // A due timer comes first, so that a busy queue cannot starve a time limit.
    for (auto& [id, timer] : context.timers) {
      Event tick(event::kTimer, id);
      if (!takes(filter, tick)) continue;
      if (timer.due <= now) {
        timer.due = now + timer.ticks * kTick;
        context.current = tick;
        return tick;
      }
      wakeAt = std::min(wakeAt, timer.due);
    }
    if (const auto found = firstTaken(context.queue, filter); found != context.queue.end()) {
      Event taken = std::move(*found);
      context.queue.erase(found);
      context.current = taken;
      return taken;
    }
    if (now >= deadline) return std::nullopt;
    if (wakeAt == Clock::time_point::max())
      context.wake.wait(lock);
    else
      context.wake.wait_until(lock, wakeAt);
  }
}

const Event& currentEvent() { return self().current; }

void setCurrentEvent(Event event) { self().current = std::move(event); }

// Timers are the thread's own: no other thread reads them, so they take no lock.
void setTimer(int32_t id, int32_t ticks) {
  ThreadContext& context = self();
  if (ticks <= 0) {
    context.timers.erase(id);
    return;
  }
  context.timers[id] = {ticks, Clock::now() + ticks * kTick};
}

int32_t timerOf(int32_t id) {
  const ThreadContext& context = self();
  const auto found = context.timers.find(id);
  return found == context.timers.end() ? 0 : found->second.ticks;
}

}  // namespace corvane
