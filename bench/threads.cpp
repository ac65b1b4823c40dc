// Turn-taking threads: an event round trip between two procedure threads, and
// the cost of handing the run lock from one thread to the next.
#include <benchmark/benchmark.h>

#include <atomic>

#include "runtime/threads/threads.h"

namespace corvane {
namespace {

constexpr int32_t kPing = event::kUser + 1;
constexpr int32_t kStop = event::kUser + 2;

// The benchmark's thread posts to a partner thread, which answers each event
// with one of its own; one iteration is one round trip.
void BM_EventRoundTrip(benchmark::State& state) {
  const int self = adoptThread();
  const int partner = startThread([self] {
    for (;;) {
      const std::optional<Event> got = waitEvent();
      if (got->code == kStop) return;
      postEvent(self, Event(kPing));
    }
  });
  for (auto _ : state) {
    postEvent(partner, Event(kPing));
    benchmark::DoNotOptimize(waitEvent());
  }
  postEvent(partner, Event(kStop));
  joinThread(partner);
  leaveThread();
}
BENCHMARK(BM_EventRoundTrip)->UseRealTime();

// Two threads yield to each other; one iteration is one hand-over.
void BM_RunLockHandOver(benchmark::State& state) {
  adoptThread();
  std::atomic<bool> stop{false};
  const int partner = startThread([&] {
    while (!stop) yieldRunLock();
  });
  for (auto _ : state) yieldRunLock();
  stop = true;
  joinThread(partner);
  leaveThread();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RunLockHandOver)->UseRealTime();

}  // namespace
}  // namespace corvane
