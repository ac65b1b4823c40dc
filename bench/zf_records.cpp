// Reading, scanning and writing records through the file system against the
// store's own calls on the same table of 1,000,000 records with three keys (the
// serial-number table): a get by key with the record cache off, a look-up by
// record number served from the cache, a page of 50 records from a random
// position, next through 100,000 records, 1,000 adds in one transaction (with
// the numbers given, and asking for them), and a put in its own transaction
// beside raw SQLite's single-record commit. The event log is off. Real time,
// repetitions interleaved in random order (see main), every return code checked.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include <fmt/format.h>

#include "bench/bench_registry.h"
#include "bench/interleaved_main.h"
#include "modules/gx/data/paths.h"
#include "modules/ls/ls.h"
#include "modules/ls/tables/lsn.h"
#include "modules/tr/glob.h"
#include "modules/tr/tr.h"
#include "modules/zf/glob.h"
#include "modules/zf/zf.h"
#include "runtime/core/last_error.h"
#include "runtime/store/store.h"
#include "runtime/threads/threads.h"

namespace corvane {
namespace {

constexpr int kRecords = 1'000'000;
constexpr int kPage = 50;
constexpr int kScan = 100'000;
constexpr int kAddBatch = 1000;
constexpr int16_t kLsn = lsn::kFile;

void check(bool ok, const char* what) {
  if (ok) return;
  fmt::print(stderr, "bench_zf_records: {} failed (error code {})\n", what, errorCode());
  std::abort();
}

// Record I of the fill: every key holds it once (key 3 with duplicates).
void fillRecord(lsn::Record& record, int i) {
  record = {};
  record.RecNo = i + 1;
  record.Centre = static_cast<uint8_t>((i / 10'000) % 100);
  record.Site = 1;
  record.File = "aaa";
  record.Serial = i + 1;
  record.Range = i % 1000;
}

// The data set in a temporary folder, filled through the store once; the
// file system holds lsn open on this thread, and the store's own handle reads
// the same table on a connection of its own.
struct Bench {
  std::string folder;
  std::shared_ptr<DataSet> dataSet;
  std::unique_ptr<Connection> connection;
  std::unique_ptr<Table> table;
  sqlite3* raw = nullptr;
  int32_t nextRecNo = kRecords + 1;
  int32_t nextSerial = kRecords + 1;

  Bench() {
    check(bench::makeRegistryFolder("records", folder), "registry folder");
    ZFPUTNAME(kLsn, systemPath(folder + "/corvanelsn") + "\\!lsn");
    ZFREMEMBERPATH(kLsn);
    zfCreateThis(kLsn);
    check(errorCode() == 0, "create lsn");
    tr_glob.trEnableMultiSite = 0;
    trSetSite(1);
    check(DataSet::open(folder + "/corvanezfr", false, dataSet) == kStoreOk, "DataSet::open");
    check(dataSet->connect(connection) == kStoreOk, "connect");
    table = std::make_unique<Table>(*connection, lsn::table);
    check(table->open(OpenMode::Shared) == kStoreOk, "Table::open");
    lsn::Record record{};
    check(connection->begin(10000) == kStoreOk, "begin");
    for (int i = 0; i < kRecords; ++i) {
      fillRecord(record, i);
      check(table->add(RecordRef(lsn::table, &record)) == kStoreOk, "fill");
    }
    check(connection->commit() == kStoreOk, "commit");
    check(ZFOPEN(kLsn) == 0, "ZFOPEN");
    check(sqlite3_open(dataSet->databasePath().c_str(), &raw) == SQLITE_OK, "sqlite3_open");
    sqlite3_busy_timeout(raw, 10000);
    // Raw SQLite as the store sets it up, from a log emptied after the fill:
    // otherwise its commits would each work through the fill's log.
    for (const char* pragma : {"PRAGMA synchronous = FULL", "PRAGMA cache_size = -65536",
                               "PRAGMA wal_checkpoint(TRUNCATE)"})
      check(sqlite3_exec(raw, pragma, nullptr, nullptr, nullptr) == SQLITE_OK, pragma);
  }
  ~Bench() {
    sqlite3_close(raw);
    std::filesystem::remove_all(folder);
  }
};
Bench& dataSet() {
  static Bench made;
  return made;
}

lsn::Record& buffer() { return lsnLayer().record<lsn::Record>(); }

// The key-2 values of a random record of the fill into Record.
void randomKey(std::mt19937& random, lsn::Record& record) {
  fillRecord(record, static_cast<int>(random() % kRecords));
}

// ---- Get by key, the record cache off
void ZfGetByKey(benchmark::State& state) {
  dataSet();
  const int32_t cached = zf_glob.zfMaxCacheRecords;
  zf_glob.zfMaxCacheRecords = 0;
  std::mt19937 random(1);
  for (auto _ : state) {
    randomKey(random, buffer());
    check(ZFGET(kLsn, lsn::CentreSiteFileSerialKey, 1, 1) == 0, "ZFGET");
  }
  zf_glob.zfMaxCacheRecords = cached;
}
BENCHMARK(ZfGetByKey)->UseRealTime()->Unit(benchmark::kMicrosecond);

void StoreGetByKey(benchmark::State& state) {
  Bench& b = dataSet();
  std::mt19937 random(1);
  lsn::Record record{};
  const RecordRef ref(lsn::table, &record);
  for (auto _ : state) {
    randomKey(random, record);
    b.table->noMemo();
    check(b.table->get(lsn::CentreSiteFileSerialKey, ref) == kStoreOk, "Table::get");
  }
}
BENCHMARK(StoreGetByKey)->UseRealTime()->Unit(benchmark::kMicrosecond);

// ---- A look-up by record number that the cache answers, beside the store's read
void ZfGetCacheHit(benchmark::State& state) {
  dataSet();
  buffer().RecNo = 4242;
  check(ZFGET(kLsn, lsn::RecNoKey, 1, 1) == 0, "first ZFGET");
  for (auto _ : state) {
    buffer().RecNo = 4242;
    check(ZFGET(kLsn, lsn::RecNoKey, 1, 1) == 0, "ZFGET");
  }
  check(zfStats(kLsn).CACHEHITS > 0, "cache hits");
}
BENCHMARK(ZfGetCacheHit)->UseRealTime()->Unit(benchmark::kMicrosecond);

void StoreGetByRecNo(benchmark::State& state) {
  Bench& b = dataSet();
  lsn::Record record{};
  const RecordRef ref(lsn::table, &record);
  for (auto _ : state) {
    record.RecNo = 4242;
    b.table->noMemo();
    check(b.table->get(lsn::RecNoKey, ref) == kStoreOk, "Table::get");
  }
}
BENCHMARK(StoreGetByRecNo)->UseRealTime()->Unit(benchmark::kMicrosecond);

// ---- ZFSET and 50 ZFNEXT from a random position
void ZfPageOf50(benchmark::State& state) {
  dataSet();
  std::mt19937 random(2);
  for (auto _ : state) {
    randomKey(random, buffer());
    ZFSET(kLsn, lsn::CentreSiteFileSerialKey, 0, 0, 0, 0);
    for (int i = 0; i < kPage; ++i) check(ZFNEXT(kLsn, 0) != 0, "ZFNEXT");
  }
}
BENCHMARK(ZfPageOf50)->UseRealTime()->Unit(benchmark::kMicrosecond);

void StorePageOf50(benchmark::State& state) {
  Bench& b = dataSet();
  std::mt19937 random(2);
  lsn::Record record{};
  const RecordRef ref(lsn::table, &record);
  for (auto _ : state) {
    randomKey(random, record);
    check(b.table->setKey(lsn::CentreSiteFileSerialKey, ref) == kStoreOk, "setKey");
    for (int i = 0; i < kPage; ++i) check(b.table->next(ref) == kStoreOk, "next");
  }
}
BENCHMARK(StorePageOf50)->UseRealTime()->Unit(benchmark::kMicrosecond);

// ---- ZFNEXT through 100,000 records
void ZfNext100000(benchmark::State& state) {
  dataSet();
  for (auto _ : state) {
    zfClearRecordThis(kLsn, 0);
    ZFSET(kLsn, lsn::CentreSiteFileSerialKey, 0, 0, 0, 0);
    for (int i = 0; i < kScan; ++i) check(ZFNEXT(kLsn, 0) != 0, "ZFNEXT");
  }
  state.SetItemsProcessed(state.iterations() * kScan);
}
BENCHMARK(ZfNext100000)->UseRealTime()->Unit(benchmark::kMillisecond);

void StoreNext100000(benchmark::State& state) {
  Bench& b = dataSet();
  lsn::Record record{};
  const RecordRef ref(lsn::table, &record);
  for (auto _ : state) {
    record = {};
    check(b.table->setKey(lsn::CentreSiteFileSerialKey, ref) == kStoreOk, "setKey");
    for (int i = 0; i < kScan; ++i) check(b.table->next(ref) == kStoreOk, "next");
  }
  state.SetItemsProcessed(state.iterations() * kScan);
}
BENCHMARK(StoreNext100000)->UseRealTime()->Unit(benchmark::kMillisecond);

// ---- 1,000 adds in one transaction, after the filled records
void zfAddBatch(benchmark::State& state, bool askNumbers) {
  Bench& b = dataSet();
  for (auto _ : state) {
    TRPREPARE("Bench adds");
    TRINCLUDE(kLsn, 2);
    TRBEGIN(0);
    for (int i = 0; i < kAddBatch; ++i) {
      zfClearRecordThis(kLsn, 0);
      buffer().Centre = 200;
      buffer().Site = 1;
      buffer().File = "zzz";
      buffer().Serial = b.nextSerial++;
      check(ZFADD(kLsn, askNumbers ? 0 : b.nextRecNo++) == 0, "ZFADD");
    }
    check(TREND(1) == 0, "TREND");
  }
  state.SetItemsProcessed(state.iterations() * kAddBatch);
}
void ZfAdd1000NumbersGiven(benchmark::State& state) { zfAddBatch(state, false); }
BENCHMARK(ZfAdd1000NumbersGiven)->UseRealTime()->Unit(benchmark::kMillisecond);
void ZfAdd1000AskingNumbers(benchmark::State& state) { zfAddBatch(state, true); }
BENCHMARK(ZfAdd1000AskingNumbers)->UseRealTime()->Unit(benchmark::kMillisecond);

void StoreAdd1000(benchmark::State& state) {
  Bench& b = dataSet();
  lsn::Record record{};
  const RecordRef ref(lsn::table, &record);
  for (auto _ : state) {
    check(b.connection->begin(10000) == kStoreOk, "begin");
    for (int i = 0; i < kAddBatch; ++i) {
      record = {};
      record.RecNo = b.nextRecNo++;
      record.Centre = 201;
      record.Site = 1;
      record.File = "zzz";
      record.Serial = b.nextSerial++;
      check(b.table->add(ref) == kStoreOk, "add");
    }
    check(b.connection->commit() == kStoreOk, "commit");
  }
  state.SetItemsProcessed(state.iterations() * kAddBatch);
}
BENCHMARK(StoreAdd1000)->UseRealTime()->Unit(benchmark::kMillisecond);

// ---- A put in its own transaction beside raw SQLite's single-record commit
void ZfPutOwnTransaction(benchmark::State& state) {
  dataSet();
  std::mt19937 random(3);
  for (auto _ : state) {
    const auto recNo = static_cast<int32_t>(random() % kRecords + 1);
    check(ZFLOAD(kLsn, recNo, 0, 0) == 0, "ZFLOAD");
    buffer().Range = buffer().Range + 1;
    check(ZFPUT(kLsn, recNo) == 0, "ZFPUT");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ZfPutOwnTransaction)->UseRealTime()->Unit(benchmark::kMicrosecond);

void RawPutCommit(benchmark::State& state) {
  Bench& b = dataSet();
  std::mt19937 random(3);
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* put = nullptr;
  check(sqlite3_prepare_v2(b.raw, "SELECT _ptr, _ver, Range FROM lsn WHERE NOT (RecNo = 0) AND RecNo = ?", -1, &get, nullptr) ==
            SQLITE_OK, "prepare get");
  check(sqlite3_prepare_v2(b.raw, "UPDATE lsn SET Range = ?, _ver = _ver + 1 WHERE _ptr = ? AND _ver = ?", -1, &put,
                           nullptr) == SQLITE_OK, "prepare put");
  for (auto _ : state) {
    check(sqlite3_exec(b.raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK, "BEGIN");
    sqlite3_bind_int(get, 1, static_cast<int>(random() % kRecords + 1));
    check(sqlite3_step(get) == SQLITE_ROW, "get");
    const int64_t pointer = sqlite3_column_int64(get, 0);
    const int64_t version = sqlite3_column_int64(get, 1);
    const int range = sqlite3_column_int(get, 2);
    sqlite3_reset(get);
    sqlite3_bind_int(put, 1, range + 1);
    sqlite3_bind_int64(put, 2, pointer);
    sqlite3_bind_int64(put, 3, version);
    check(sqlite3_step(put) == SQLITE_DONE && sqlite3_changes(b.raw) == 1, "put");
    sqlite3_reset(put);
    check(sqlite3_exec(b.raw, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK, "COMMIT");
  }
  sqlite3_finalize(get);
  sqlite3_finalize(put);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RawPutCommit)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
  return corvane::bench::runInterleaved(argc, argv, 5, [] { corvane::dataSet(); });
}
