// The main program of a benchmark whose repetitions run in random interleaved
// order and report their medians, unless the command line says otherwise: these
// machines are noisy, and a baseline measured beside its subject in one run is
// the only fair comparison.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace corvane::bench {

// Runs the registered benchmarks with Repetitions interleaved repetitions;
// Prepare (filling tables, say) runs once before the first timing.
template <class Prepare>
int runInterleaved(int argc, char** argv, int repetitions, Prepare prepare) {
  std::vector<char*> args(argv, argv + argc);
  std::string repeat = "--benchmark_repetitions=" + std::to_string(repetitions);
  std::string interleaving = "--benchmark_enable_random_interleaving=true";
  std::string aggregates = "--benchmark_report_aggregates_only=true";
  args.insert(args.begin() + 1, {repeat.data(), interleaving.data(), aggregates.data()});
  int count = static_cast<int>(args.size());
  prepare();
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

inline int runInterleaved(int argc, char** argv, int repetitions) {
  return runInterleaved(argc, argv, repetitions, [] {});
}

}  // namespace corvane::bench
