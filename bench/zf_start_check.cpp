// An ordinary start's check of the data files (every file located and opened,
// and whether any record lies outside its record-number key) on two data sets
// whose trd holds 1,000 and 1,000,000 records: the check must cost the same on
// both. Beside it, raw SQLite on the large set: the one index seek the check
// asks, and the two counts it would take to compare the key with the file.
// Real time, repetitions interleaved in random order with their medians.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "bench/interleaved_main.h"
#include "bench/trd_fill.h"
#include "modules/common/modules.h"
#include "modules/gx/data/paths.h"
#include "modules/tr/glob.h"
#include "modules/tr/tables.h"
#include "modules/zf/glob.h"
#include "modules/zf/table_layer.h"
#include "modules/zf/zf.h"
#include "modules/zx/glob.h"
#include "runtime/store/store.h"
#include "runtime/threads/threads.h"

namespace corvane {
namespace {

// A failed call ends the run: a benchmark that measures failures measures nothing.
void check(bool ok, const char* what) {
  if (ok) return;
  fmt::print(stderr, "bench_zf_start_check: {} failed\n", what);
  std::abort();
}

// A system folder with a new data set whose trd holds Records records.
struct Installation {
  std::string folder;

  explicit Installation(int32_t records) {
    std::string made = (std::filesystem::temp_directory_path() / "corvane-bench-start-XXXXXX").string();
    check(mkdtemp(made.data()) != nullptr, "mkdtemp");
    folder = made;
    use();
    zfModule().PREBOOT();
    std::shared_ptr<DataSet> dataSet;
    std::unique_ptr<Connection> connection;
    check(DataSet::open(registry(), false, dataSet) == kStoreOk && dataSet->connect(connection) == kStoreOk,
          "connect");
    const TableInfo* trd = zfTableInfo(kTrdFile);
    check(trd != nullptr && bench::fillTrd(*connection, *trd, records), "fill trd");
  }
  ~Installation() { std::filesystem::remove_all(folder); }

  std::string registry() const { return folder + "/data/corvanezfr"; }
  // Makes this installation the one the file system works on.
  void use() const {
    ZFCLOSETIGHTALL(1);
    zfSetSystemFolder(systemPath(folder));
    zx_glob.ZXINIFILENAME = systemPath(folder + "/local.set");
    zfResetRegistryFound();
    zf_glob.ZFREGISTRYPATH = systemPath(registry());
    if (std::filesystem::exists(registry() + ".sqlite")) check(ZFSETREGISTRYPATH(systemPath(registry())) == 1, "registry");
  }
};

Installation& small() {
  static Installation made(1'000);
  return made;
}
Installation& large() {
  static Installation made(1'000'000);
  return made;
}

void startCheck(benchmark::State& state, Installation& installation) {
  installation.use();
  for (auto _ : state) check(ZFMAININIT(nullptr, 1), "ZFMAININIT");
}
void ZfStartCheckSmall(benchmark::State& state) { startCheck(state, small()); }
void ZfStartCheckLarge(benchmark::State& state) { startCheck(state, large()); }
BENCHMARK(ZfStartCheckSmall)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ZfStartCheckLarge)->UseRealTime()->Unit(benchmark::kMillisecond);

// Raw SQLite on the large set: open, one statement, close.
int64_t sqliteAnswer(const std::string& sql) {
  sqlite3* db = nullptr;
  check(sqlite3_open_v2((large().registry() + ".sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK,
        "sqlite3_open_v2");
  sqlite3_stmt* statement = nullptr;
  check(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK, "prepare");
  const int rc = sqlite3_step(statement);
  check(rc == SQLITE_ROW || rc == SQLITE_DONE, "step");
  const int64_t answer = rc == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
  check(sqlite3_finalize(statement) == SQLITE_OK, "finalize");
  check(sqlite3_close(db) == SQLITE_OK, "close");
  return answer;
}

void SqliteSeekOutsideKey(benchmark::State& state) {
  for (auto _ : state) check(sqliteAnswer("SELECT 1 FROM trd WHERE (\"RecNo\" = 0) LIMIT 1") == 0, "seek");
}
BENCHMARK(SqliteSeekOutsideKey)->UseRealTime()->Unit(benchmark::kMillisecond);

void SqliteCountFileAndKey(benchmark::State& state) {
  for (auto _ : state) {
    check(sqliteAnswer("SELECT count(*) FROM trd") == 1'000'000, "count file");
    check(sqliteAnswer("SELECT count(*) FROM trd WHERE NOT (\"RecNo\" = 0)") == 1'000'000, "count key");
  }
}
BENCHMARK(SqliteCountFileAndKey)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
  corvane::check(corvane::adoptThread() != 0, "adoptThread");
  corvane::tr_glob.trSite = 1;
  corvane::tr_glob.trStation = "BENCH";
  return corvane::bench::runInterleaved(argc, argv, 7, [] {
    corvane::small();
    corvane::large();
  });
}
