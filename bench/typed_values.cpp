// The cost of the typed-value services that every list line and message pays:
// packing and unpacking a record number and a measure into a 64-byte packed
// value, a type name look-up, and the dispatch of GETINFO to a type's owner
// beside the plain memcpy a packed number would cost without it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "modules/um/um.h"
#include "modules/zv/zv.h"

namespace {

using namespace corvane;

void BM_PackedNumberByMemcpy(benchmark::State& state) {
  FixedBytes<64> packed;
  int32_t value = 1234;
  for (auto _ : state) {
    std::memcpy(packed.span().data(), &value, sizeof value);
    std::memcpy(&value, packed.span().data(), sizeof value);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_PackedNumberByMemcpy);

void BM_PackAndUnpackRecordNumber(benchmark::State& state) {
  FixedBytes<64> packed;
  int32_t value = 1234;
  for (auto _ : state) {
    ZVPACK(kTypeCustomer, value, packed.span());
    ZVUNPACK(kTypeCustomer, packed.view(), value);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_PackAndUnpackRecordNumber);

void BM_PackAndUnpackMeasure(benchmark::State& state) {
  FixedBytes<64> packed;
  MEASURE value{7, 2.5};
  for (auto _ : state) {
    ZVPACK(kTypeMeasure, value, packed.span());
    ZVUNPACK(kTypeMeasure, packed.view(), value);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_PackAndUnpackMeasure);

void BM_TypeNumberOfName(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ZVTYPENUMBER("Font"));  // the last type: the longest search
}
BENCHMARK(BM_TypeNumberOfName);

void BM_GetInfoOfADate(benchmark::State& state) {
  int32_t date = 75307;
  std::string text;
  for (auto _ : state) {
    if (!ZVGETINFO(kTypeDate, date, &text)) state.SkipWithError("no text");
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_GetInfoOfADate);

}  // namespace
