// The store against raw SQLite doing the same work, on a table of 1,000,000
// records with three keys: adding in one transaction, get by key, a page of 50
// records in key order from a random position, next through 100,000 records, and
// a single-record transaction. Each Store* benchmark has its Raw* twin.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <fmt/format.h>

#include "runtime/store/store.h"
#include "runtime/store/table.h"

#define bnc_FIELDS(F)           \
  F(RecNo, LONG, 0)             \
  F(Code, STRING<12>, kTypeStr) \
  F(Name, STRING<32>, kTypeStr) \
  F(Team, LONG, kTypeInt)       \
  F(Qty, LONG, kTypeInt)
#define bnc_MEMOS(M)
#define bnc_KEYS(K)                                   \
  K(RecNoKey, "RecNo", 3, kKeyOptional)               \
  K(CodeKey, "Code", 3, kKeyExact)                    \
  K(TeamNameKey, "Team, Name", 2, kKeyExact)
CORVANE_TABLE(bnc)

namespace corvane {
namespace {

constexpr int kRecords = 1'000'000;
constexpr int kTeams = 1000;
constexpr TableInfo kBench{"bnc", 950, "ix", "Benchmark", bnc::layout, {}};

std::string codeOf(int i) { return fmt::format("C{:09}", i); }
// Names spread over the key like real ones (64-bit: the product passes 2^31).
std::string nameOf(int i) { return fmt::format("Name {:07}", (int64_t{i} * 7919) % kRecords); }
int teamOf(int i) { return (i * 31) % kTeams; }

// A temporary folder for the two databases, removed when the program ends.
struct Folder {
  std::string path;
  Folder() : path((std::filesystem::temp_directory_path() / "corvane-bench-XXXXXX").string()) {
    if (mkdtemp(path.data()) == nullptr) std::abort();
  }
  ~Folder() { std::filesystem::remove_all(path); }
};
const std::string& folder() {
  static Folder folder;
  return folder.path;
}

// ---- The store's side
struct StoreSide {
  std::shared_ptr<DataSet> dataSet;
  std::unique_ptr<Connection> connection;
  std::unique_ptr<Table> table;
};

StoreSide& store() {
  static StoreSide side = [] {
    StoreSide s;
    if (DataSet::open(folder() + "/corvanezfr", true, s.dataSet) != kStoreOk) std::abort();
    s.dataSet->connect(s.connection);
    s.connection->createTable(kBench);
    s.table = std::make_unique<Table>(*s.connection, kBench);
    s.table->open(OpenMode::Shared);
    return s;
  }();
  return side;
}

bnc::Record benchRecord(int i) {
  bnc::Record record{};
  record.RecNo = i + 1;
  record.Code = codeOf(i);
  record.Name = nameOf(i);
  record.Team = teamOf(i);
  record.Qty = i;
  return record;
}

// ---- Raw SQLite's side: the same columns and indexes, written by hand
sqlite3* raw() {
  static sqlite3* db = [] {
    sqlite3* handle = nullptr;
    sqlite3_open((folder() + "/raw.sqlite").c_str(), &handle);
    sqlite3_exec(handle,
                 "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA cache_size = -65536;"
                 "CREATE TABLE bnc (_ptr INTEGER PRIMARY KEY AUTOINCREMENT, _ver INTEGER NOT NULL DEFAULT 0,"
                 " RecNo INTEGER NOT NULL, Code TEXT NOT NULL, Name TEXT NOT NULL, Team INTEGER NOT NULL,"
                 " Qty INTEGER NOT NULL) STRICT;"
                 "CREATE UNIQUE INDEX bnc_recno ON bnc (RecNo) WHERE NOT (RecNo = 0);"
                 "CREATE UNIQUE INDEX bnc_code ON bnc (Code);"
                 "CREATE INDEX bnc_team ON bnc (Team, Name);",
                 nullptr, nullptr, nullptr);
    return handle;
  }();
  return db;
}

sqlite3_stmt* prepare(const char* sql) {
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(raw(), sql, -1, &statement, nullptr);
  return statement;
}

void bindText(sqlite3_stmt* statement, int parameter, const std::string& text) {
  sqlite3_bind_text(statement, parameter, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Keeps what a read gives, as the store copies it into a record.
struct RawRow {
  int64_t pointer;
  int32_t recNo, team, qty;
  char code[12];
  char name[32];
};
void readRaw(sqlite3_stmt* statement, RawRow& row) {
  row.pointer = sqlite3_column_int64(statement, 0);
  row.recNo = sqlite3_column_int(statement, 2);
  std::memcpy(row.code, sqlite3_column_text(statement, 3), std::min(12, sqlite3_column_bytes(statement, 3)));
  std::memcpy(row.name, sqlite3_column_text(statement, 4), std::min(32, sqlite3_column_bytes(statement, 4)));
  row.team = sqlite3_column_int(statement, 5);
  row.qty = sqlite3_column_int(statement, 6);
}

// ---- Adding 1,000,000 records in one transaction (this also fills the tables)
void StoreAddInOneTransaction(benchmark::State& state) {
  StoreSide& side = store();
  for (auto _ : state) {
    side.connection->begin(10000);
    for (int i = 0; i < kRecords; ++i) {
      bnc::Record record = benchRecord(i);
      if (side.table->add(RecordRef(kBench, &record)) != kStoreOk) std::abort();
    }
    side.connection->commit();
  }
  state.SetItemsProcessed(kRecords);
}
BENCHMARK(StoreAddInOneTransaction)->Iterations(1)->Unit(benchmark::kMillisecond);

void RawAddInOneTransaction(benchmark::State& state) {
  sqlite3_stmt* insert = prepare("INSERT INTO bnc (RecNo, Code, Name, Team, Qty) VALUES (?, ?, ?, ?, ?)");
  for (auto _ : state) {
    sqlite3_exec(raw(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (int i = 0; i < kRecords; ++i) {
      sqlite3_bind_int(insert, 1, i + 1);
      bindText(insert, 2, codeOf(i));
      bindText(insert, 3, nameOf(i));
      sqlite3_bind_int(insert, 4, teamOf(i));
      sqlite3_bind_int(insert, 5, i);
      if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
      sqlite3_reset(insert);
    }
    sqlite3_exec(raw(), "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_finalize(insert);
  state.SetItemsProcessed(kRecords);
}
BENCHMARK(RawAddInOneTransaction)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- Get by key
void StoreGetByKey(benchmark::State& state) {
  std::mt19937 random(1);
  StoreSide& side = store();
  bnc::Record record{};
  for (auto _ : state) {
    record.Code = codeOf(static_cast<int>(random() % kRecords));
    if (side.table->get(bnc::CodeKey, RecordRef(kBench, &record)) != kStoreOk) std::abort();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(StoreGetByKey)->Unit(benchmark::kMicrosecond);

void RawGetByKey(benchmark::State& state) {
  std::mt19937 random(1);
  sqlite3_stmt* get = prepare("SELECT * FROM bnc WHERE Code = ? ORDER BY _ptr LIMIT 1");
  RawRow row{};
  for (auto _ : state) {
    bindText(get, 1, codeOf(static_cast<int>(random() % kRecords)));
    if (sqlite3_step(get) != SQLITE_ROW) std::abort();
    readRaw(get, row);
    sqlite3_reset(get);
  }
  benchmark::DoNotOptimize(row);
  sqlite3_finalize(get);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RawGetByKey)->Unit(benchmark::kMicrosecond);

// ---- A page of 50 records in key order from a random position
void StorePageOf50(benchmark::State& state) {
  std::mt19937 random(2);
  StoreSide& side = store();
  bnc::Record record{};
  const RecordRef ref(kBench, &record);
  for (auto _ : state) {
    record.Team = static_cast<int32_t>(random() % kTeams);
    record.Name = nameOf(static_cast<int>(random() % kRecords));
    side.table->setKey(bnc::TeamNameKey, ref);
    for (int i = 0; i < 50; ++i) side.table->next(ref);
  }
  state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(StorePageOf50)->Unit(benchmark::kMicrosecond);

// The raw side seeks the same way: the rest of the starting team, then the teams after it.
void RawPageOf50(benchmark::State& state) {
  std::mt19937 random(2);
  sqlite3_stmt* inTeam = prepare("SELECT * FROM bnc WHERE Team = ? AND Name >= ? ORDER BY Name, _ptr LIMIT 50");
  sqlite3_stmt* after = prepare("SELECT * FROM bnc WHERE Team > ? ORDER BY Team, Name, _ptr LIMIT ?");
  RawRow row{};
  for (auto _ : state) {
    const int team = static_cast<int>(random() % kTeams);
    sqlite3_bind_int(inTeam, 1, team);
    bindText(inTeam, 2, nameOf(static_cast<int>(random() % kRecords)));
    int got = 0;
    while (sqlite3_step(inTeam) == SQLITE_ROW) readRaw(inTeam, row), ++got;
    sqlite3_reset(inTeam);
    if (got < 50) {
      sqlite3_bind_int(after, 1, team);
      sqlite3_bind_int(after, 2, 50 - got);
      while (sqlite3_step(after) == SQLITE_ROW) readRaw(after, row);
      sqlite3_reset(after);
    }
  }
  benchmark::DoNotOptimize(row);
  sqlite3_finalize(inTeam);
  sqlite3_finalize(after);
  state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(RawPageOf50)->Unit(benchmark::kMicrosecond);

// ---- Next through 100,000 records
void StoreNext100000(benchmark::State& state) {
  StoreSide& side = store();
  bnc::Record record{};
  const RecordRef ref(kBench, &record);
  for (auto _ : state) {
    record = bnc::Record{};
    side.table->setKey(bnc::TeamNameKey, ref);
    for (int i = 0; i < 100'000; ++i)
      if (side.table->next(ref) != kStoreOk) std::abort();
  }
  state.SetItemsProcessed(state.iterations() * 100'000);
}
BENCHMARK(StoreNext100000)->Unit(benchmark::kMillisecond);

void RawNext100000(benchmark::State& state) {
  sqlite3_stmt* scan = prepare("SELECT * FROM bnc ORDER BY Team, Name, _ptr LIMIT 100000");
  RawRow row{};
  for (auto _ : state) {
    while (sqlite3_step(scan) == SQLITE_ROW) readRaw(scan, row);
    sqlite3_reset(scan);
  }
  benchmark::DoNotOptimize(row);
  sqlite3_finalize(scan);
  state.SetItemsProcessed(state.iterations() * 100'000);
}
BENCHMARK(RawNext100000)->Unit(benchmark::kMillisecond);

// ---- A transaction that changes one record and commits
void StoreSingleRecordCommit(benchmark::State& state) {
  std::mt19937 random(3);
  StoreSide& side = store();
  bnc::Record record{};
  const RecordRef ref(kBench, &record);
  for (auto _ : state) {
    record.Code = codeOf(static_cast<int>(random() % kRecords));
    side.connection->begin(1000);
    side.table->get(bnc::CodeKey, ref);
    ++record.Qty;
    if (side.table->put(ref) != kStoreOk) std::abort();
    side.connection->commit();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(StoreSingleRecordCommit)->Unit(benchmark::kMicrosecond);

void RawSingleRecordCommit(benchmark::State& state) {
  std::mt19937 random(3);
  sqlite3_stmt* get = prepare("SELECT * FROM bnc WHERE Code = ? ORDER BY _ptr LIMIT 1");
  sqlite3_stmt* put = prepare(
      "UPDATE bnc SET RecNo = ?, Code = ?, Name = ?, Team = ?, Qty = ?, _ver = _ver + 1 WHERE _ptr = ? AND _ver = ?");
  RawRow row{};
  for (auto _ : state) {
    sqlite3_exec(raw(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    bindText(get, 1, codeOf(static_cast<int>(random() % kRecords)));
    sqlite3_step(get);
    readRaw(get, row);
    const int64_t version = sqlite3_column_int64(get, 1);
    sqlite3_reset(get);
    sqlite3_bind_int(put, 1, row.recNo);
    bindText(put, 2, std::string(row.code, 10));
    bindText(put, 3, std::string(row.name, 12));
    sqlite3_bind_int(put, 4, row.team);
    sqlite3_bind_int(put, 5, row.qty + 1);
    sqlite3_bind_int64(put, 6, row.pointer);
    sqlite3_bind_int64(put, 7, version);
    if (sqlite3_step(put) != SQLITE_DONE) std::abort();
    sqlite3_reset(put);
    sqlite3_exec(raw(), "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_finalize(get);
  sqlite3_finalize(put);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RawSingleRecordCommit)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvane
