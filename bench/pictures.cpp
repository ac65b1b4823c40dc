// The picture engine: formatting and reading back a million numbers and dates.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "modules/gx/gx.h"
#include "runtime/core/calendar.h"
#include "runtime/core/picture.h"

namespace corvane {
namespace {

constexpr int kCount = 1'000'000;

// A spread of values: whole and fractional, negative and positive, small and large.
double numberAt(int i) { return (i % 2 ? -1 : 1) * (static_cast<double>(i) * 37.25 + i % 100 / 100.0); }
int32_t dateAt(int i) { return dateFromParts(1990, 1, 1) + i % 20'000; }

std::vector<std::string> formattedNumbers(const Picture& picture) {
  std::vector<std::string> texts;
  texts.reserve(kCount);
  for (int i = 0; i < kCount; ++i) texts.push_back(picture.format(numberAt(i)));
  return texts;
}

void FormatNumbers(benchmark::State& state) {
  const Picture picture = Picture::parse("@n-17.2");
  for (auto _ : state)
    for (int i = 0; i < kCount; ++i) benchmark::DoNotOptimize(picture.format(numberAt(i)));
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(FormatNumbers)->Unit(benchmark::kMillisecond);

// Parsing the picture on every call, as one-off callers do.
void FormatNumbersParsingEachTime(benchmark::State& state) {
  for (auto _ : state)
    for (int i = 0; i < kCount; ++i) benchmark::DoNotOptimize(formatPicture(numberAt(i), "@n-17.2"));
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(FormatNumbersParsingEachTime)->Unit(benchmark::kMillisecond);

void DeformatNumbers(benchmark::State& state) {
  const Picture picture = Picture::parse("@n-17.2");
  const std::vector<std::string> texts = formattedNumbers(picture);
  for (auto _ : state)
    for (const std::string& text : texts) benchmark::DoNotOptimize(picture.deformat(text));
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(DeformatNumbers)->Unit(benchmark::kMillisecond);

void FormatDates(benchmark::State& state) {
  const Picture picture = Picture::parse("@d6b");
  for (auto _ : state)
    for (int i = 0; i < kCount; ++i) benchmark::DoNotOptimize(picture.format(static_cast<double>(dateAt(i))));
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(FormatDates)->Unit(benchmark::kMillisecond);

void DeformatDates(benchmark::State& state) {
  const Picture picture = Picture::parse("@d6b");
  std::vector<std::string> texts;
  texts.reserve(kCount);
  for (int i = 0; i < kCount; ++i) texts.push_back(picture.format(static_cast<double>(dateAt(i))));
  for (auto _ : state)
    for (const std::string& text : texts) benchmark::DoNotOptimize(picture.deformat(text));
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(DeformatDates)->Unit(benchmark::kMillisecond);

// The general services' number formatting, with overflow checks and automatic places.
void ToPictureAutoPlaces(benchmark::State& state) {
  for (auto _ : state)
    for (int i = 0; i < kCount; ++i) benchmark::DoNotOptimize(GXTOPICTURE(numberAt(i), "@n-17"));
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(ToPictureAutoPlaces)->Unit(benchmark::kMillisecond);

void FromPicture(benchmark::State& state) {
  const std::vector<std::string> texts = formattedNumbers(Picture::parse("@n-17.2"));
  for (auto _ : state)
    for (const std::string& text : texts) benchmark::DoNotOptimize(GXFROMPICTURE(text, "@n-17.2"));
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(FromPicture)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane
