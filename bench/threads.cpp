// Turn-taking threads: an event round trip between two procedure threads, and
// the cost of handing the run lock from one thread to the next.
#include <benchmark/benchmark.h>

#include <atomic>
#include <vector>

#include "modules/zt/zt.h"
#include "modules/zx/zx.h"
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

// Threads yield to each other in turn; one iteration is one round of the line
// (argument: the other threads in it), items are hand-overs.
void BM_RunLockHandOver(benchmark::State& state) {
  adoptThread();
  std::atomic<bool> stop{false};
  std::vector<int> partners;
  for (int64_t i = 0; i < state.range(0); ++i)
    partners.push_back(startThread([&] {
      while (!stop) yieldRunLock();
    }));
  for (auto _ : state) yieldRunLock();
  stop = true;
  for (int partner : partners) joinThread(partner);
  leaveThread();
  state.SetItemsProcessed(state.iterations() * (state.range(0) + 1));  // hand-overs
}
BENCHMARK(BM_RunLockHandOver)->Arg(1)->Arg(8)->UseRealTime();

bool isSignal(const Event& event) { return event.code > kSignalFromThread && event.code <= kSignalFromThread + kMaxThreads; }

// A thread message and a signal each way between the frame and a procedure
// thread; one iteration is one round trip.
void BM_ThreadMessageRoundTrip(benchmark::State& state) {
  const int frame = adoptThread();
  zx_glob.ZXFRAMETHREAD = frame;
  zx_glob.ZXFRAMERUNNING = 1;
  ZTTHREADREGISTER("Frame");
  const int32_t partner = ZTTHREADSTART([frame] {
    ZTTHREADRUNNING("Partner", {}, {}, {}, {}, true);
    int32_t value = 0;
    for (;;) {
      waitEvent(isSignal);
      ZTGETMESSAGE(nullptr, kTypeInt, value);
      if (value == 0) break;
      ZTPUTMESSAGE(frame, kTypeInt, value);
      ZTSIGNAL(frame);
    }
    ZTTHREADSTOP("Partner", true);
  });
  int32_t answer = 0;
  for (auto _ : state) {
    ZTPUTMESSAGE(partner, kTypeInt, 1);
    ZTSIGNAL(partner);
    waitEvent(isSignal);
    ZTGETMESSAGE(nullptr, kTypeInt, answer);
  }
  ZTPUTMESSAGE(partner, kTypeInt, 0);
  ZTSIGNAL(partner);
  joinThread(partner);
  ZTTHREADSTOP("Frame", true);
  zx_glob.ZXFRAMERUNNING = 0;
  leaveThread();
}
BENCHMARK(BM_ThreadMessageRoundTrip)->UseRealTime();

}  // namespace
}  // namespace corvane
