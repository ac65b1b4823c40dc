// Turn-taking threads: an event round trip between two procedure threads, the
// cost of handing the run lock from one thread to the next, and what a thread
// pays to reach its own state on the hot paths (an accepted event's checks, the
// window stack, a record field in the thread's buffer).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "modules/gx/gx.h"
#include "modules/zf/tables/zfr.h"
#include "modules/zt/zt.h"
#include "modules/zx/zx.h"
#include "runtime/store/store.h"
#include "runtime/threads/threads.h"
#include "runtime/ui/ui.h"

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

// The checks every accepted event of a procedure's window makes: the thread's
// own number in its zt block, the current event.
void BM_AcceptCheck(benchmark::State& state) {
  adoptThread();
  for (auto _ : state) benchmark::DoNotOptimize(ZTTHREADACCEPT("", nullptr));
  leaveThread();
}
BENCHMARK(BM_AcceptCheck);

// A read of the thread's own blocks: the gx thread block and the window stack.
void BM_ThreadBlockRead(benchmark::State& state) {
  adoptThread();
  for (auto _ : state) {
    benchmark::DoNotOptimize(gx_thred().REQUEST);
    benchmark::DoNotOptimize(topWindow());
  }
  leaveThread();
}
BENCHMARK(BM_ThreadBlockRead);

// Reading a LONG field that lies at an odd offset of a record image.
void BM_RecordFieldRead(benchmark::State& state) {
  zfr::Record record{};
  record.MoveDate = 80000;
  int64_t sum = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(&record);
    sum += record.MoveDate;
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_RecordFieldRead);

// The same field in the thread's record buffer of its table, reached from the
// data set as table code does: the thread's store, its table by file number.
void BM_ThreadRecordFieldRead(benchmark::State& state) {
  std::string folder = (std::filesystem::temp_directory_path() / "corvane-bench-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) std::abort();
  std::shared_ptr<DataSet> dataSet;
  if (DataSet::open(folder + "/corvanezfr", true, dataSet) != kStoreOk) std::abort();
  adoptThread();
  ThreadStore* store = nullptr;
  if (threadStore(dataSet, store) != kStoreOk) std::abort();
  store->table(zfr::table).record().as<zfr::Record>().MoveDate = 80000;
  int64_t sum = 0;
  for (auto _ : state) {
    if (threadStore(dataSet, store) != kStoreOk) std::abort();
    sum += store->table(zfr::table.fileNo)->record().as<zfr::Record>().MoveDate;
  }
  benchmark::DoNotOptimize(sum);
  leaveThreadStore(*dataSet);
  leaveThread();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ThreadRecordFieldRead);

}  // namespace
}  // namespace corvane
