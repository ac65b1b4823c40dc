// Opening and closing a table through the file system against the store's own
// table open: a logical open and close of a table held open idle, a physical
// open and close each time, the store's Table::open and close, and the raw
// lock-file work underneath (open, one byte lock, close). Real time, repetitions
// interleaved in random order with their medians (see main).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "modules/zf/glob.h"
#include "modules/gx/data/paths.h"
#include "modules/zf/zf.h"
#include "runtime/core/last_error.h"
#include "runtime/store/store.h"
#include "bench/interleaved_main.h"

namespace corvane {
namespace {

// A failed call ends the run: a benchmark that measures failures measures nothing.
void check(bool ok, const char* what) {
  if (ok) return;
  fmt::print(stderr, "bench_zf_open: {} failed\n", what);
  std::abort();
}

// A data set with the registry table in a temporary folder, removed at the end.
struct DataSetFolder {
  std::string path;
  DataSetFolder() {
    std::string folder = (std::filesystem::temp_directory_path() / "corvane-bench-open-XXXXXX").string();
    check(mkdtemp(folder.data()) != nullptr, "mkdtemp");
    path = folder;
    std::ofstream(path + "/corvane.tcf").put('\0');
    zf_glob.ZFREGISTRYPATH = systemPath(path + "/corvanezfr");
    ZFPUTNAME(kRegistryFile, zf_glob.ZFREGISTRYPATH);
    zfCreateThis(kRegistryFile);
    check(errorCode() == 0, "create");
  }
  ~DataSetFolder() { std::filesystem::remove_all(path); }
};
DataSetFolder& folder() {
  static DataSetFolder made;
  return made;
}

void ZfOpenCloseHeldIdle(benchmark::State& state) {
  folder();
  check(ZFOPEN(kRegistryFile) == 0, "first open");
  ZFCLOSE(kRegistryFile);
  for (auto _ : state) {
    check(ZFOPEN(kRegistryFile) == 0, "ZFOPEN");
    ZFCLOSE(kRegistryFile);
  }
  check(ZFCLOSETIGHT(kRegistryFile) == 1, "ZFCLOSETIGHT");
}
BENCHMARK(ZfOpenCloseHeldIdle)->UseRealTime()->Unit(benchmark::kNanosecond);

void ZfPhysicalOpenClose(benchmark::State& state) {
  folder();
  for (auto _ : state) {
    check(ZFOPEN(kRegistryFile) == 0, "ZFOPEN");
    ZFCLOSE(kRegistryFile);
    check(ZFCLOSETIGHT(kRegistryFile) == 1, "ZFCLOSETIGHT");
  }
}
BENCHMARK(ZfPhysicalOpenClose)->UseRealTime()->Unit(benchmark::kMicrosecond);

void StoreTableOpenClose(benchmark::State& state) {
  std::shared_ptr<DataSet> dataSet;
  check(DataSet::open(folder().path + "/corvanezfr", false, dataSet) == kStoreOk, "DataSet::open");
  std::unique_ptr<Connection> connection;
  check(dataSet->connect(connection) == kStoreOk, "connect");
  Table table(*connection, zfr::table);
  for (auto _ : state) {
    check(table.open(OpenMode::Shared) == kStoreOk, "Table::open");
    check(table.close() == kStoreOk, "Table::close");
  }
}
BENCHMARK(StoreTableOpenClose)->UseRealTime()->Unit(benchmark::kMicrosecond);

void RawLockFileOpenClose(benchmark::State& state) {
  const std::string lock = folder().path + "/corvane.tcf";
  for (auto _ : state) {
    const int fd = ::open(lock.c_str(), O_RDWR | O_CLOEXEC);
    check(fd >= 0, "open");
    struct flock range {};
    range.l_type = F_RDLCK;
    range.l_whence = SEEK_SET;
    range.l_start = 1135;
    range.l_len = 1;
    check(::fcntl(fd, F_OFD_SETLK, &range) == 0, "F_OFD_SETLK");
    check(::close(fd) == 0, "close");
  }
}
BENCHMARK(RawLockFileOpenClose)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) { return corvane::bench::runInterleaved(argc, argv, 9); }
