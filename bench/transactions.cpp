// Transactions through the engine against raw SQLite doing the same work: a
// one-record transaction (prepare, include, begin, the owner's put, end) with
// the event log off and on, beside BEGIN IMMEDIATE, UPDATE, COMMIT; and 100,000
// records added in fast mode beside raw inserts committed as often as fast mode
// flushes. Real time, repetitions interleaved in random order, every return
// code checked.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "modules/tr/glob.h"
#include "modules/zx/glob.h"
#include "modules/gx/data/paths.h"
#include "modules/tr/tr.h"
#include "modules/zf/zf.h"
#include "runtime/core/last_error.h"
#include "runtime/threads/threads.h"
#include "bench/interleaved_main.h"

namespace corvane {
namespace {

constexpr int kRecords = 200;  // trs has one site number (a byte) per record
constexpr int kFastRecords = 100'000;
constexpr int kFlushInterval = 1000;  // events; a fast transaction without events counts two

void check(bool ok, const char* what) {
  if (ok) return;
  fmt::print(stderr, "bench_transactions: {} failed\n", what);
  std::abort();
}

struct Fixture {
  std::string folder;
  sqlite3* raw = nullptr;

  Fixture() {
    folder = (std::filesystem::temp_directory_path() / "corvane-bench-tr-XXXXXX").string();
    check(mkdtemp(folder.data()) != nullptr, "mkdtemp");
    std::ofstream(folder + "/corvane.tcf").put('\0');
    check(adoptThread() != 0, "adoptThread");
    zx_glob.ZXINIFILENAME = systemPath(folder + "/corvane.ini");  // the recovery marks' context file
    for (const int16_t file : {kTreFile, kTrsFile, kTrwFile}) {
      ZFPUTNAME(file, systemPath(folder + "/corvane" + ZFLABEL(file)));
      zfCreateThis(file);
      check(errorCode() == 0, "create");
      ZFOPENTHIS(file, 0x42);
      check(errorCode() == 0, "open");
    }
    TRPREPARE("Fill");
    TRINCLUDE(kTrsFile, 2);
    TRBEGIN(1);
    for (int n = 1; n <= kRecords; ++n) {
      zfClearRecordThis(kTrsFile, 0);
      trLayer(kTrsFile).record<trs::Record>().RecNo = n;
      trLayer(kTrsFile).record<trs::Record>().Site = static_cast<uint8_t>(n);
      trLayer(kTrsFile).record<trs::Record>().Name = fmt::format("Site {}", n);
      ZFADDTHIS(kTrsFile);
      TRCHECK(kTrsFile);
    }
    check(TREND(1, 0) == 0, "fill");

    check(sqlite3_open((folder + "/raw.db").c_str(), &raw) == SQLITE_OK, "raw open");
    exec("PRAGMA journal_mode = WAL");
    exec("PRAGMA synchronous = FULL");
    exec("CREATE TABLE site(rec INTEGER PRIMARY KEY, site INTEGER, name TEXT, image BLOB)");
    exec("CREATE TABLE station(rec INTEGER PRIMARY KEY, station TEXT UNIQUE, image BLOB)");
    exec("BEGIN");
    for (int n = 1; n <= kRecords; ++n)
      exec(fmt::format("INSERT INTO site VALUES({}, {}, 'Site {}', zeroblob(50))", n, n, n).c_str());
    exec("COMMIT");
  }
  ~Fixture() {
    sqlite3_close(raw);
    std::filesystem::remove_all(folder);
  }
  void exec(const char* sql) const { check(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql); }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void EngineOneRecord(benchmark::State& state) {
  fixture();
  tr_glob.trEnableMultiSite = static_cast<uint8_t>(state.range(0));
  int n = 0;
  for (auto _ : state) {
    const int32_t recNo = n++ % kRecords + 1;
    TRPREPARE("Bench");
    TRINCLUDE(kTrsFile, 2);
    TRBEGIN(0);
    trLayer(kTrsFile).record<trs::Record>().RecNo = recNo;
    ZFGETTHIS(kTrsFile, trs::RecNoKey);
    TRCHECK(kTrsFile);
    trLayer(kTrsFile).record<trs::Record>().Name = fmt::format("Site {} {}", recNo, n);
    ZFPUTTHIS(kTrsFile);
    TRCHECK(kTrsFile);
    TREVENT(kTrsFile, recNo, kEventChange);
    check(TREND(1, 0) == 0, "transaction");
  }
  state.SetItemsProcessed(state.iterations());
}

void RawOneRecord(benchmark::State& state) {
  Fixture& f = fixture();
  sqlite3_stmt* update = nullptr;
  check(sqlite3_prepare_v2(f.raw, "UPDATE site SET name = ? WHERE rec = ?", -1, &update, nullptr) == SQLITE_OK,
        "prepare");
  int n = 0;
  for (auto _ : state) {
    const int recNo = n++ % kRecords + 1;
    f.exec("BEGIN IMMEDIATE");
    const std::string name = fmt::format("Site {} {}", recNo, n);
    sqlite3_bind_text(update, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(update, 2, recNo);
    check(sqlite3_step(update) == SQLITE_DONE, "update");
    sqlite3_reset(update);
    f.exec("COMMIT");
  }
  sqlite3_finalize(update);
  state.SetItemsProcessed(state.iterations());
}

void EngineFast(benchmark::State& state) {
  fixture();
  tr_glob.trEnableMultiSite = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TRPREPARE("Empty");
    TRINCLUDE(kTrwFile, 2);
    TRBEGIN(0);
    zfEmptyThis(kTrwFile);
    TRCHECK(kTrwFile);
    check(TREND(1, 0) == 0, "empty");
    state.ResumeTiming();
    check(TRFASTTRANSACTIONS(kFlushInterval) == 0, "fast");
    for (int n = 1; n <= kFastRecords; ++n) {
      TRPREPARE("Bench fast");
      TRINCLUDE(kTrwFile, 2);
      TRBEGIN(0);
      zfClearRecordThis(kTrwFile, 0);
      trLayer(kTrwFile).record<trw::Record>().RecNo = n;
      trLayer(kTrwFile).record<trw::Record>().Station = fmt::format("PC{}", n);
      ZFADDTHIS(kTrwFile);
      TRCHECK(kTrwFile);
      check(TREND(1, 0) == 0, "fast transaction");
    }
    TRSAFETRANSACTIONS();
  }
  state.SetItemsProcessed(state.iterations() * kFastRecords);
}

void RawFast(benchmark::State& state) {
  Fixture& f = fixture();
  sqlite3_stmt* insert = nullptr;
  check(sqlite3_prepare_v2(f.raw, "INSERT INTO station VALUES(?, ?, zeroblob(82))", -1, &insert, nullptr) ==
            SQLITE_OK,
        "prepare");
  for (auto _ : state) {
    state.PauseTiming();
    f.exec("DELETE FROM station");
    state.ResumeTiming();
    f.exec("BEGIN IMMEDIATE");
    for (int n = 1; n <= kFastRecords; ++n) {
      const std::string station = fmt::format("PC{}", n);
      sqlite3_bind_int(insert, 1, n);
      sqlite3_bind_text(insert, 2, station.c_str(), -1, SQLITE_TRANSIENT);
      check(sqlite3_step(insert) == SQLITE_DONE, "insert");
      sqlite3_reset(insert);
      if (n % (kFlushInterval / 2) == 0) {
        f.exec("COMMIT");
        f.exec("BEGIN IMMEDIATE");
      }
    }
    f.exec("COMMIT");
  }
  sqlite3_finalize(insert);
  state.SetItemsProcessed(state.iterations() * kFastRecords);
}

BENCHMARK(EngineOneRecord)->Arg(0)->Arg(1)->UseRealTime()->MinTime(1.0);
BENCHMARK(RawOneRecord)->UseRealTime()->MinTime(1.0);
BENCHMARK(EngineFast)->UseRealTime()->Iterations(1);
BENCHMARK(RawFast)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) { return corvane::bench::runInterleaved(argc, argv, 5); }
