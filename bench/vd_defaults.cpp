// The default system against raw SQLite doing the same reads: the start-up load
// of all 917 system values (a read by name of each vds record, its value into
// the setting's field) beside 917 prepared look-ups by name; and a level of 20
// overrides loaded and unloaded beside a read of the owner's 20 rows. Real time,
// repetitions interleaved in random order, every return code checked.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "bench/interleaved_main.h"
#include "modules/gx/data/paths.h"
#include "modules/tr/glob.h"
#include "modules/vd/defaults/boot_data.h"
#include "modules/vd/vd.h"
#include "modules/zf/thread_files.h"
#include "modules/zf/zf.h"
#include "runtime/core/last_error.h"
#include "runtime/threads/threads.h"

namespace corvane {
namespace {

constexpr int16_t kCsh = 15;
constexpr int32_t kOwner = 100;
constexpr int kOverrides = 20;

void check(bool ok, const char* what) {
  if (ok) return;
  fmt::print(stderr, "bench_vd_defaults: {} failed\n", what);
  std::abort();
}

struct Fixture {
  std::string folder;
  sqlite3* raw = nullptr;
  Fixture() {
    folder = (std::filesystem::temp_directory_path() / "corvane-bench-vd-XXXXXX").string();
    check(mkdtemp(folder.data()) != nullptr, "mkdtemp");
    std::ofstream(folder + "/corvane.tcf").put('\0');
    check(adoptThread() != 0, "adoptThread");
    tr_glob.trEnableMultiSite = 0;
    for (const int16_t file : {kVdiFile, kVdsFile}) {
      ZFPUTNAME(file, systemPath(folder + "/corvane" + ZFLABEL(file)));
      zfCreateThis(file);
      check(errorCode() == 0, "create");
      ZFOPENTHIS(file, 0x42);
      check(errorCode() == 0, "open");
    }
    // The tables stay open: every open the default system asks for is a count.
    vdSetFileAccess({[](int16_t, bool) { return int32_t{0}; }, [](int16_t, bool) {}});
    vdBootDefaults();
    check(vdLoadInstance == 2, "boot");
    for (int16_t n = 1; n <= kOverrides; ++n) {
      vdClearRecord(kVdiFile);
      vdi::Record& vdi = vdiRecord();
      vdi.RecNo = n;
      vdi.File = "csh";
      vdi.Rec = kOwner;
      vdi.Name = vdSettingRow(static_cast<int16_t>(n * 40))->name;
      vdi.Type = vdSettingTypeName(vdSettingRow(static_cast<int16_t>(n * 40))->logicalType);
      ZFADDTHIS(kVdiFile);
      check(errorCode() == 0, "add vdi");
    }

    check(sqlite3_open((folder + "/raw.db").c_str(), &raw) == SQLITE_OK, "raw open");
    exec("PRAGMA journal_mode = WAL");
    exec("CREATE TABLE vds(name TEXT, type TEXT, value BLOB, big BLOB)");
    exec("CREATE UNIQUE INDEX vds_name ON vds(name)");
    exec("CREATE TABLE vdi(file TEXT, rec INTEGER, name TEXT, type TEXT, value BLOB, big BLOB)");
    exec("CREATE UNIQUE INDEX vdi_owner ON vdi(file, rec, name)");
    exec("BEGIN");
    for (int16_t n = 1; n <= kSettingCount; ++n)
      exec(fmt::format("INSERT INTO vds VALUES('{}', 'Int', zeroblob(64), zeroblob(1024))",
                       std::string(vdSettingRow(n)->name))
               .c_str());
    for (int n = 1; n <= kOverrides; ++n)
      exec(fmt::format("INSERT INTO vdi VALUES('CSH', {}, '{}', 'Int', zeroblob(64), zeroblob(1024))", kOwner,
                       std::string(vdSettingRow(static_cast<int16_t>(n * 40))->name))
               .c_str());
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

void SystemValuesLoad(benchmark::State& state) {
  fixture();
  for (auto _ : state) {
    vdLoadInstance = 0;
    check(vdLoadSystemValues(false), "load");
  }
  vdLoadInstance = 2;
  state.SetItemsProcessed(state.iterations() * kSettingCount);
}
BENCHMARK(SystemValuesLoad)->UseRealTime()->Unit(benchmark::kMillisecond);

void RawSystemValuesRead(benchmark::State& state) {
  Fixture& f = fixture();
  sqlite3_stmt* read = nullptr;
  check(sqlite3_prepare_v2(f.raw, "SELECT type, value, big FROM vds WHERE name = ?", -1, &read, nullptr) == SQLITE_OK,
        "prepare");
  std::string value(kBigValueLength, ' ');
  for (auto _ : state) {
    for (int16_t n = 1; n <= kSettingCount; ++n) {
      const std::string_view name = vdSettingRow(n)->name;
      sqlite3_bind_text(read, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
      check(sqlite3_step(read) == SQLITE_ROW, "read");
      std::memcpy(value.data(), sqlite3_column_blob(read, 1), 64);
      benchmark::DoNotOptimize(value.data());
      sqlite3_reset(read);
    }
  }
  sqlite3_finalize(read);
  state.SetItemsProcessed(state.iterations() * kSettingCount);
}
BENCHMARK(RawSystemValuesRead)->UseRealTime()->Unit(benchmark::kMillisecond);

void LevelLoadAndUnload(benchmark::State& state) {
  fixture();
  for (auto _ : state) {
    const int32_t handle = VDLOAD(kCsh, kOwner);
    check(handle != 0, "VDLOAD");
    VDUNLOAD(handle);
  }
  check(vdValueStack.empty(), "unloaded");
  state.SetItemsProcessed(state.iterations() * kOverrides);
}
BENCHMARK(LevelLoadAndUnload)->UseRealTime()->Unit(benchmark::kMicrosecond);

void RawOwnerRowsRead(benchmark::State& state) {
  Fixture& f = fixture();
  sqlite3_stmt* read = nullptr;
  check(sqlite3_prepare_v2(f.raw, "SELECT name, type, value, big FROM vdi WHERE file = 'CSH' AND rec = ? ORDER BY name",
                           -1, &read, nullptr) == SQLITE_OK,
        "prepare");
  for (auto _ : state) {
    sqlite3_bind_int(read, 1, kOwner);
    int rows = 0;
    int rc;
    while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_blob(read, 2));
      ++rows;
    }
    check(rc == SQLITE_DONE && rows == kOverrides, "read");
    sqlite3_reset(read);
  }
  sqlite3_finalize(read);
  state.SetItemsProcessed(state.iterations() * kOverrides);
}
BENCHMARK(RawOwnerRowsRead)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) { return corvane::bench::runInterleaved(argc, argv, 5); }
