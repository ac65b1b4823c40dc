// Maintenance of a table of 1,000,000 records through the file system against
// the store operations underneath: verifying it (quick read, keys from both
// ends, the store's check) beside the store's checkTable, copying it out beside
// exportTable, and copying the whole data set (written beside the target,
// checked and renamed into place) beside a bare VACUUM INTO. Real time,
// repetitions interleaved in random order with their medians (see main).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "bench/interleaved_main.h"
#include "bench/trd_rows.h"
#include "modules/gx/data/paths.h"
#include "modules/tr/tables.h"
#include "modules/zf/glob.h"
#include "modules/zf/table_layer.h"
#include "modules/zf/zf.h"
#include "modules/zx/glob.h"
#include "runtime/core/last_error.h"
#include "runtime/store/store.h"

namespace corvane {
namespace {

constexpr int32_t kRecords = 1'000'000;

// A failed call ends the run: a benchmark that measures failures measures nothing.
void check(bool ok, const char* what) {
  if (ok) return;
  fmt::print(stderr, "bench_zf_maintenance: {} failed\n", what);
  std::abort();
}

// A live data set with trd filled, and an empty training data set beside it.
struct DataSets {
  std::string folder;
  std::string live;
  std::string training;
  std::shared_ptr<DataSet> dataSet;
  std::unique_ptr<Connection> connection;
  const TableInfo* trd = nullptr;

  DataSets() {
    std::string made = (std::filesystem::temp_directory_path() / "corvane-bench-maint-XXXXXX").string();
    check(mkdtemp(made.data()) != nullptr, "mkdtemp");
    folder = made;
    for (const char* sub : {"data", "training"}) {
      std::filesystem::create_directory(folder + "/" + sub);
      std::ofstream(folder + "/" + sub + "/corvane.tcf").put('\0');
    }
    live = folder + "/data/corvanezfr";
    training = folder + "/training/corvanezfr";
    zf_glob.ZFREGISTRYPATH = systemPath(live);
    zx_glob.ZXINIFILENAME = systemPath(folder + "/local.set");  // this station's recovery marks
    for (const int16_t file : {kRegistryFile, kTreFile, kTrdFile})
      check(zfNewDataFile(file, ZFGETPATH(file)) == 0, "zfNewDataFile");
    check(DataSet::open(training, true, dataSet) == kStoreOk, "training");
    check(DataSet::open(live, false, dataSet) == kStoreOk && dataSet->connect(connection) == kStoreOk, "connect");
    trd = zfTableInfo(kTrdFile);
    check(trd != nullptr, "trd declared");
    check(bench::fillTrd(*connection, kRecords), "fill trd");
  }
  ~DataSets() { std::filesystem::remove_all(folder); }
};
DataSets& sets() {
  static DataSets made;
  return made;
}

void ZfVerifyFile(benchmark::State& state) {
  sets();
  for (auto _ : state) check(ZFVERIFYFILE(kTrdFile, std::nullopt, 1, 0, 1, 0) == 0, "ZFVERIFYFILE");
}
BENCHMARK(ZfVerifyFile)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void StoreCheckTable(benchmark::State& state) {
  DataSets& data = sets();
  for (auto _ : state) check(data.connection->checkTable(*data.trd) == kStoreOk, "checkTable");
}
BENCHMARK(StoreCheckTable)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void ZfCopyOut(benchmark::State& state) {
  DataSets& data = sets();
  const std::string target = systemPath(data.folder + "/out-zf.tps");
  for (auto _ : state) check(ZFCOPYOUT(kTrdFile, target) == 0, "ZFCOPYOUT");
}
BENCHMARK(ZfCopyOut)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void StoreExportTable(benchmark::State& state) {
  DataSets& data = sets();
  const std::string target = data.folder + "/out-store.tps";
  for (auto _ : state) check(data.connection->exportTable(*data.trd, target) == kStoreOk, "exportTable");
}
BENCHMARK(StoreExportTable)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void ZfCopyDataSet(benchmark::State& state) {
  DataSets& data = sets();
  for (auto _ : state)
    check(zfCopyDataSet(0, systemPath(data.live), systemPath(data.training)) == 0, "zfCopyDataSet");
}
BENCHMARK(ZfCopyDataSet)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void StoreVacuumInto(benchmark::State& state) {
  DataSets& data = sets();
  const std::string target = data.folder + "/whole.sqlite";
  for (auto _ : state) check(copyDatabase(*data.connection, target) == kStoreOk, "copyDatabase");
}
BENCHMARK(StoreVacuumInto)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) { return corvane::bench::runInterleaved(argc, argv, 7, [] { corvane::sets(); }); }
