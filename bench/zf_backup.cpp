// Backups while another process writes: a table of 1,000,000 records backed
// up through the file system (verify, copy in one read, check of the copy,
// bookkeeping) beside a bare SQLite copy of the same table, and the whole
// data set backed up beside a bare VACUUM INTO. A writer process adds one
// record per transaction all the while; each benchmark reports the writer's
// longest wait for a transaction and how many it wrote. Real time,
// repetitions interleaved in random order with their medians (see main).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "bench/interleaved_main.h"
#include "bench/trd_fill.h"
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

constexpr int32_t kRecords = 1'000'000;

void check(bool ok, const char* what) {
  if (ok) return;
  fmt::print(stderr, "bench_zf_backup: {} failed\n", what);
  std::abort();
}

// A live data set with trd filled.
struct Data {
  std::string folder;
  std::string live;
  std::shared_ptr<DataSet> dataSet;
  std::unique_ptr<Connection> connection;
  const TableInfo* trd = nullptr;

  Data() {
    std::string made = (std::filesystem::temp_directory_path() / "corvane-bench-backup-XXXXXX").string();
    check(mkdtemp(made.data()) != nullptr, "mkdtemp");
    folder = made;
    std::filesystem::create_directory(folder + "/data");
    std::ofstream(folder + "/data/corvane.tcf").put('\0');
    live = folder + "/data/corvanezfr";
    zf_glob.ZFREGISTRYPATH = systemPath(live);
    zx_glob.ZXINIFILENAME = systemPath(folder + "/local.set");
    check(adoptThread() != 0, "adoptThread");  // a procedure thread, as the system's callers are
    tr_glob.trSite = 1;
    tr_glob.trStation = "BENCH";
    zf_glob.zfBackupGenerations = 2;
    zf_glob.zfRegistryBackupGenerations = 2;
    for (const int16_t file : {kRegistryFile, kTreFile, kTrdFile})
      check(zfNewDataFile(file, ZFGETPATH(file)) == 0, "zfNewDataFile");
    check(DataSet::open(live, false, dataSet) == kStoreOk && dataSet->connect(connection) == kStoreOk, "connect");
    trd = zfTableInfo(kTrdFile);
    check(trd != nullptr, "trd declared");
    check(bench::fillTrd(*connection, *trd, kRecords), "fill trd");
  }
  ~Data() { std::filesystem::remove_all(folder); }
};
Data& data() {
  static Data made;
  return made;
}

// Another process that adds one event per transaction until it is stopped,
// timing each transaction from its begin to its commit.
class Writer {
 public:
  explicit Writer(const std::string& live) {
    check(::pipe(stop_) == 0 && ::pipe(report_) == 0, "pipe");
    child_ = ::fork();
    check(child_ >= 0, "fork");
    if (child_ == 0) run(live);
    ::close(stop_[0]);
    ::close(report_[1]);
  }
  // Stops the writer: its longest wait in milliseconds and its transactions.
  std::pair<double, int64_t> stop() {
    ::close(stop_[1]);
    double report[2] = {0, 0};
    check(::read(report_[0], report, sizeof report) == static_cast<ssize_t>(sizeof report), "writer report");
    ::close(report_[0]);
    int status = 0;
    ::waitpid(child_, &status, 0);
    check(WIFEXITED(status) && WEXITSTATUS(status) == 0, "writer");
    return {report[0], static_cast<int64_t>(report[1])};
  }

 private:
  [[noreturn]] void run(const std::string& live) {
    ::close(stop_[1]);
    ::close(report_[0]);
    ::fcntl(stop_[0], F_SETFL, O_NONBLOCK);
    std::shared_ptr<DataSet> dataSet;
    std::unique_ptr<Connection> connection;
    if (DataSet::open(live, false, dataSet) != kStoreOk || dataSet->connect(connection) != kStoreOk) _exit(1);
    const TableInfo& table = *zfTableInfo(kTreFile);
    Table handle(*connection, table);
    if (handle.open(OpenMode::Shared) != kStoreOk) _exit(1);
    tre::Record record{};
    double longest = 0;
    int64_t written = 0;
    char byte = 0;
    while (::read(stop_[0], &byte, 1) < 0) {
      const auto start = std::chrono::steady_clock::now();
      if (connection->begin(60'000) != kStoreOk) _exit(2);
      record.Clock = static_cast<int32_t>(++written);
      if (handle.add(RecordRef(table, &record)) != kStoreOk || connection->commit() != kStoreOk) _exit(3);
      longest = std::max(longest,
                          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    const double report[2] = {longest, static_cast<double>(written)};
    _exit(::write(report_[1], report, sizeof report) == static_cast<ssize_t>(sizeof report) ? 0 : 4);
  }

  int stop_[2] = {-1, -1};
  int report_[2] = {-1, -1};
  pid_t child_ = -1;
};

// Runs Body once under a writer and reports the writer's figures.
template <class Body>
void underWriter(benchmark::State& state, Body body) {
  Data& set = data();
  for (auto _ : state) {
    Writer writer(set.live);
    body(set);
    state.PauseTiming();
    const auto [longest, written] = writer.stop();
    state.counters["writer_longest_wait_ms"] = longest;
    state.counters["writer_transactions"] = static_cast<double>(written);
    state.ResumeTiming();
  }
}

void ZfBackupTable(benchmark::State& state) {
  underWriter(state, [](Data&) { check(zfBackupFile(kTrdFile, zfBackupFolder()) == 0, "zfBackupFile(trd)"); });
}
BENCHMARK(ZfBackupTable)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The baseline: the table copied into a new file in one read, by SQLite alone.
void SqliteCopyTable(benchmark::State& state) {
  underWriter(state, [](Data& set) {
    const std::string target = set.folder + "/raw-table.sqlite";
    std::filesystem::remove(target);
    sqlite3* db = nullptr;
    check(sqlite3_open_v2((set.live + ".sqlite").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK, "open");
    sqlite3_busy_timeout(db, 60'000);
    const std::string sql = fmt::format(
        "ATTACH '{}' AS copy; BEGIN; CREATE TABLE copy.trd AS SELECT * FROM main.trd; COMMIT; DETACH copy", target);
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fmt::print(stderr, "{}\n", sqlite3_errmsg(db));
    check(rc == SQLITE_OK, "copy table");
    sqlite3_close(db);
  });
}
BENCHMARK(SqliteCopyTable)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void ZfBackupDataSet(benchmark::State& state) {
  underWriter(state, [](Data&) { check(zfBackupFile(kRegistryFile, zfBackupFolder()) == 0, "zfBackupFile(zfr)"); });
}
BENCHMARK(ZfBackupDataSet)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void SqliteVacuumInto(benchmark::State& state) {
  underWriter(state, [](Data& set) {
    const std::string target = set.folder + "/raw-whole.sqlite";
    std::filesystem::remove(target);
    sqlite3* db = nullptr;
    check(sqlite3_open_v2((set.live + ".sqlite").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK, "open");
    sqlite3_busy_timeout(db, 60'000);
    check(sqlite3_exec(db, fmt::format("VACUUM INTO '{}'", target).c_str(), nullptr, nullptr, nullptr) == SQLITE_OK,
          "vacuum into");
    sqlite3_close(db);
  });
}
BENCHMARK(SqliteVacuumInto)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) { return corvane::bench::runInterleaved(argc, argv, 5, [] { corvane::data(); }); }
