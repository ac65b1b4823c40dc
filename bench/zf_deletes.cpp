// Deleting a header record with its 1,000 child lines through the file system
// (the relation walk finds the lines on their link key, the deletion stage
// reads and deletes each in one transaction) beside raw SQLite deleting the
// same rows in one transaction. Each repetition's header and lines are stored
// afresh through the store, outside the timing. The event log is off. Real
// time, repetitions interleaved in random order (see main), every return code
// checked.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "bench/bench_registry.h"
#include "bench/interleaved_main.h"
#include "modules/common/module_list.h"
#include "modules/gx/data/paths.h"
#include "modules/tr/glob.h"
#include "modules/tr/tr.h"
#include "modules/zf/glob.h"
#include "modules/zf/table_layer.h"
#include "modules/zf/zf.h"
#include "runtime/core/last_error.h"
#include "runtime/store/store.h"
#include "runtime/threads/threads.h"

#define bdh_FIELDS(F)        \
  F(RecNo, LONG, 0)          \
  F(WriteDope, BYTES<12>, 0) \
  F(WriteSite, BYTE, 0)      \
  F(Name, STRING<20>, kTypeStr)
#define bdh_MEMOS(M)
#define bdh_KEYS(K) K(RecNoKey, "RecNo", 3, kKeyCaseBlind)
CORVANE_TABLE(bdh)

#define bdl_FIELDS(F)        \
  F(RecNo, LONG, 0)          \
  F(WriteDope, BYTES<12>, 0) \
  F(WriteSite, BYTE, 0)      \
  F(Donor, LONG, 0)          \
  F(Quantity, LONG, 0)
#define bdl_MEMOS(M)
#define bdl_KEYS(K) K(RecNoKey, "RecNo", 3, kKeyCaseBlind) K(DonorKey, "Donor, RecNo", 0, kKeyCaseBlind)
CORVANE_TABLE(bdl)

namespace corvane {
namespace {

constexpr int kLines = 1000;
constexpr int16_t kHeaderFile = 15, kLineFile = 16;  // in cs's place

constexpr std::string_view kHeaderHolders[] = {"csl"};
constexpr Relation kLineLinks[] = {{"Header", 1, 1, "csh", "Donor"}};
constexpr TableInfo kHeaders{"csh", kHeaderFile, "cs", "Headers", bdh::layout, {.holders = kHeaderHolders}};
constexpr TableInfo kLinesTable{"csl", kLineFile, "cs", "Lines", bdl::layout, {.relations = kLineLinks}};

void check(bool ok, const char* what) {
  if (ok) return;
  fmt::print(stderr, "bench_zf_deletes: {} failed (error code {})\n", what, errorCode());
  std::abort();
}

TableLayer& headerLayer() {
  static TableLayer layer{kHeaders, {.recNoComponent = -2}};
  return layer;
}
TableLayer& lineLayer() {
  static TableLayer layer{kLinesTable, {.recNoComponent = -2}};
  return layer;
}

class BenchTables : public TableOwner {
 public:
  BenchTables() : TableOwner("cs", layers_), substitute_(moduleIndex("cs"), *this) {}

 private:
  TableLayer* const layers_[2] = {&headerLayer(), &lineLayer()};
  ModuleSubstitute substitute_;
};

struct Bench {
  std::string folder;
  BenchTables owner;
  std::shared_ptr<DataSet> dataSet;
  std::unique_ptr<Connection> connection;
  std::unique_ptr<Table> headers;
  std::unique_ptr<Table> lines;
  sqlite3* raw = nullptr;
  int32_t nextHeader = 1;

  Bench() {
    check(bench::makeRegistryFolder("deletes", folder), "registry folder");
    for (int16_t file : {kHeaderFile, kLineFile}) {
      ZFPUTNAME(file, systemPath(folder + "/corvanecs") + "\\!" + ZFLABEL(file));
      ZFREMEMBERPATH(file);
      zfCreateThis(file);
      check(errorCode() == 0, "create");
    }
    tr_glob.trEnableMultiSite = 0;
    trSetSite(1);
    check(DataSet::open(folder + "/corvanezfr", false, dataSet) == kStoreOk, "DataSet::open");
    check(dataSet->connect(connection) == kStoreOk, "connect");
    headers = std::make_unique<Table>(*connection, kHeaders);
    lines = std::make_unique<Table>(*connection, kLinesTable);
    check(headers->open(OpenMode::Shared) == kStoreOk, "open csh");
    check(lines->open(OpenMode::Shared) == kStoreOk, "open csl");
    check(ZFOPEN(kHeaderFile) == 0, "ZFOPEN");
    check(sqlite3_open(dataSet->databasePath().c_str(), &raw) == SQLITE_OK, "sqlite3_open");
    sqlite3_busy_timeout(raw, 10000);
    for (const char* pragma : {"PRAGMA synchronous = FULL", "PRAGMA cache_size = -65536"})
      check(sqlite3_exec(raw, pragma, nullptr, nullptr, nullptr) == SQLITE_OK, pragma);
  }
  ~Bench() {
    sqlite3_close(raw);
    std::filesystem::remove_all(folder);
  }

  // Stores a new header with its lines; its record number.
  int32_t storeHeader() {
    const int32_t header = nextHeader++;
    check(connection->begin(10000) == kStoreOk, "begin");
    bdh::Record h{};
    h.RecNo = header;
    h.Name = "Header";
    check(headers->add(RecordRef(kHeaders, &h)) == kStoreOk, "add header");
    bdl::Record line{};
    for (int i = 0; i < kLines; ++i) {
      line = {};
      line.RecNo = header * 10'000 + i + 1;
      line.Donor = header;
      line.Quantity = i;
      check(lines->add(RecordRef(kLinesTable, &line)) == kStoreOk, "add line");
    }
    check(connection->commit() == kStoreOk, "commit");
    return header;
  }
};
Bench& dataSet() {
  static Bench made;
  return made;
}

void ZfDeleteWith1000Children(benchmark::State& state) {
  Bench& b = dataSet();
  for (auto _ : state) {
    state.PauseTiming();
    const int32_t header = b.storeHeader();
    state.ResumeTiming();
    check(ZFLOAD(kHeaderFile, header, 0, 0) == 0, "ZFLOAD");
    check(ZFDELETE(kHeaderFile, header) == 0, "ZFDELETE");
  }
  state.SetItemsProcessed(state.iterations() * (kLines + 1));
}
BENCHMARK(ZfDeleteWith1000Children)->UseRealTime()->Unit(benchmark::kMillisecond);

void RawDeleteSameRows(benchmark::State& state) {
  Bench& b = dataSet();
  sqlite3_stmt* lines = nullptr;
  sqlite3_stmt* header = nullptr;
  check(sqlite3_prepare_v2(b.raw, "DELETE FROM csl WHERE Donor = ?", -1, &lines, nullptr) == SQLITE_OK,
        "prepare lines");
  check(sqlite3_prepare_v2(b.raw, "DELETE FROM csh WHERE RecNo = ?", -1, &header, nullptr) == SQLITE_OK,
        "prepare header");
  for (auto _ : state) {
    state.PauseTiming();
    const int32_t recNo = b.storeHeader();
    state.ResumeTiming();
    check(sqlite3_exec(b.raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK, "BEGIN");
    sqlite3_bind_int(lines, 1, recNo);
    check(sqlite3_step(lines) == SQLITE_DONE && sqlite3_changes(b.raw) == kLines, "delete lines");
    sqlite3_reset(lines);
    sqlite3_bind_int(header, 1, recNo);
    check(sqlite3_step(header) == SQLITE_DONE && sqlite3_changes(b.raw) == 1, "delete header");
    sqlite3_reset(header);
    check(sqlite3_exec(b.raw, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK, "COMMIT");
  }
  sqlite3_finalize(lines);
  sqlite3_finalize(header);
  state.SetItemsProcessed(state.iterations() * (kLines + 1));
}
BENCHMARK(RawDeleteSameRows)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
  return corvane::bench::runInterleaved(argc, argv, 5, [] { corvane::dataSet(); });
}
