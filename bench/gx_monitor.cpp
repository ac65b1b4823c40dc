// The progress monitor's step when nothing is due (no display, no pause): the
// cost every long operation pays per item, with and without a message.
#include <benchmark/benchmark.h>

#include "modules/gx/glob.h"
#include "modules/gx/gx.h"
#include "runtime/threads/threads.h"

namespace corvane {
namespace {

void BM_MonitorStep(benchmark::State& state) {
  adoptThread();
  gx_glob.gxMonitorInterval = gx_glob.gxMonitorInterval2 = 100'000;  // never due within the run
  GXMONITORSTART("Benchmark", 1'000'000);
  const bool withText = state.range(0) != 0;
  int64_t item = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(withText ? GXMONITORSTEP(item++ % 2 ? "Item A" : "Item B") : GXMONITORSTEP());
  }
  GXMONITORSTOP(1);
  leaveThread();
}
BENCHMARK(BM_MonitorStep)->Arg(0)->Arg(1);

}  // namespace
}  // namespace corvane
