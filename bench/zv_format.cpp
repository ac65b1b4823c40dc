// What a list pays to show a typed column: the 50 cells of a list of customers
// formatted through ZVFORMAT, on a format cache hit and on a miss whose owner
// reads the customer's record, beside the bare record read (raw SQLite) that a
// miss pays for. Run with --benchmark_enable_random_interleaving=true
// --benchmark_repetitions=5 for interleaved repetitions; each iteration is one
// list of 50 cells.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include <fmt/format.h>

#include "modules/zv/glob.h"
#include "modules/common/module.h"
#include "modules/common/module_list.h"
#include "modules/zv/zv.h"

namespace corvane {
namespace {

constexpr int kCustomers = 10'000;
constexpr int kRows = 50;

// A temporary folder for the database, removed when the program ends.
struct Folder {
  std::string path;
  Folder() : path((std::filesystem::temp_directory_path() / "corvane-bench-XXXXXX").string()) {
    if (mkdtemp(path.data()) == nullptr) std::abort();
  }
  ~Folder() { std::filesystem::remove_all(path); }
};

// The customers' table, and the one statement that reads a customer.
struct Customers {
  Folder folder;
  sqlite3* db = nullptr;
  sqlite3_stmt* read = nullptr;
  bool ok = false;

  Customers() {
    if (sqlite3_open((folder.path + "/customers.sqlite").c_str(), &db) != SQLITE_OK) return;
    if (sqlite3_exec(db,
                     "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
                     "CREATE TABLE csh (RecNo INTEGER PRIMARY KEY, Name TEXT NOT NULL, Code TEXT NOT NULL);",
                     nullptr, nullptr, nullptr) != SQLITE_OK)
      return;
    sqlite3_stmt* add = nullptr;
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "INSERT INTO csh VALUES (?, ?, ?)", -1, &add, nullptr) != SQLITE_OK)
      return;
    for (int i = 1; i <= kCustomers; ++i) {
      const std::string name = fmt::format("Customer number {}", i);
      const std::string code = fmt::format("C{:06}", i);
      sqlite3_bind_int(add, 1, i);
      sqlite3_bind_text(add, 2, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(add, 3, code.c_str(), static_cast<int>(code.size()), SQLITE_TRANSIENT);
      if (sqlite3_step(add) != SQLITE_DONE || sqlite3_reset(add) != SQLITE_OK) return;
    }
    if (sqlite3_finalize(add) != SQLITE_OK || sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
      return;
    ok = sqlite3_prepare_v2(db, "SELECT Name, Code FROM csh WHERE RecNo = ?", -1, &read, nullptr) == SQLITE_OK;
  }
  ~Customers() {
    sqlite3_finalize(read);
    sqlite3_close(db);
  }

  // Reads a customer's name and code; false when there is none or the read failed.
  bool get(int32_t recNo, std::string& name, std::string& code) {
    if (sqlite3_bind_int(read, 1, recNo) != SQLITE_OK) return false;
    const bool found = sqlite3_step(read) == SQLITE_ROW;
    if (found) {
      name.assign(reinterpret_cast<const char*>(sqlite3_column_text(read, 0)),
                  static_cast<std::size_t>(sqlite3_column_bytes(read, 0)));
      code.assign(reinterpret_cast<const char*>(sqlite3_column_text(read, 1)),
                  static_cast<std::size_t>(sqlite3_column_bytes(read, 1)));
    }
    return sqlite3_reset(read) == SQLITE_OK && found;
  }
};

Customers& customers() {
  static Customers table;
  return table;
}

// The customers' owner: its display text is the customer's name, its second
// text the code, both read from the record.
class CustomerOwner : public Module {
 public:
  CustomerOwner() : Module("cs"), substitute_(moduleIndex("cs"), *this) {}
  uint8_t GETINFO(int16_t type, ValueRef value, std::string* text, std::string* info) override {
    std::string name;
    std::string code;
    const bool found = customers().get(static_cast<int32_t>(value.real()), name, code);
    if (type != kTypeCustomer || !found) return false;
    if (text) *text = std::move(name);
    if (info) *info = std::move(code);
    return true;
  }

 private:
  ModuleSubstitute substitute_;
};

// The record numbers of a list's rows: a page of customers somewhere in the table.
int32_t rowCustomer(int row) { return 4000 + row * 7; }

void BM_RawRecordReadPerCell(benchmark::State& state) {
  if (!customers().ok) return state.SkipWithError("no customers' table");
  std::string name;
  std::string code;
  for (auto _ : state) {
    for (int row = 0; row < kRows; ++row) {
      if (!customers().get(rowCustomer(row), name, code)) return state.SkipWithError("read failed");
      benchmark::DoNotOptimize(name);
    }
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RawRecordReadPerCell)->UseRealTime();

void formatList(benchmark::State& state, int32_t maxAge) {
  if (!customers().ok) return state.SkipWithError("no customers' table");
  CustomerOwner owner;
  zv_glob = ZvGlob{};
  zv_glob.zvMaxFormatCacheAge = maxAge;  // 0: nothing kept, every cell a miss
  ZVUNFORMAT(0, 0);
  std::string text;
  for (int row = 0; row < kRows; ++row)  // warms the cache where it keeps anything
    if (!ZVFORMAT(kTypeCustomer, rowCustomer(row), text, 0)) return state.SkipWithError("not formatted");
  for (auto _ : state) {
    for (int row = 0; row < kRows; ++row) {
      if (!ZVFORMAT(kTypeCustomer, rowCustomer(row), text, 0)) return state.SkipWithError("not formatted");
      benchmark::DoNotOptimize(text);
    }
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  zv_glob = ZvGlob{};
  ZVUNFORMAT(0, 0);
}

void BM_FormatCellMissReadsTheRecord(benchmark::State& state) { formatList(state, 0); }
BENCHMARK(BM_FormatCellMissReadsTheRecord)->UseRealTime();

void BM_FormatCellCacheHit(benchmark::State& state) { formatList(state, 600); }
BENCHMARK(BM_FormatCellCacheHit)->UseRealTime();

}  // namespace
}  // namespace corvane
