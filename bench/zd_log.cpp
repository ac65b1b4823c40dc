// The cost of one event-log call: with its record type switched off, with the
// master switch off, recording into the buffer, and also into the log file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "modules/zd/event_log.h"
#include "modules/zd/glob.h"
#include "modules/zd/zd.h"

namespace {

using namespace corvane;

void switches(bool master, bool trace) {
  ZDLOGOFF();
  if (master) ZDLOGON();
  if (trace) ZDLOGTRACEON();
  else ZDLOGTRACEOFF();
  zdSetSwitch(zd_glob.ZDLOGDEBUGENABLE, 0);
}

void BM_TraceSwitchedOff(benchmark::State& state) {
  switches(true, false);
  for (auto _ : state) ZDLOGTRACE("bench", "a trace point", 12, 345);
}
BENCHMARK(BM_TraceSwitchedOff);

void BM_TraceMasterOff(benchmark::State& state) {
  switches(false, true);
  for (auto _ : state) ZDLOGTRACE("bench", "a trace point", 12, 345);
}
BENCHMARK(BM_TraceMasterOff);

void BM_TraceIntoBuffer(benchmark::State& state) {
  switches(true, true);
  for (auto _ : state) ZDLOGTRACE("bench", "a trace point", 12, 345);
  ZDLOGOFF();
}
BENCHMARK(BM_TraceIntoBuffer)->ThreadRange(1, 4);

void BM_TraceIntoBufferAndFile(benchmark::State& state) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("corvane-bench-" + std::to_string(::getpid()) + ".log");
  switches(true, true);
  ZDLOGON(file.string());
  for (auto _ : state) ZDLOGTRACE("bench", "a trace point", 12, 345);
  ZDLOGOFF();
  std::filesystem::remove(file);
}
BENCHMARK(BM_TraceIntoBufferAndFile);

}  // namespace
