// The store against raw SQLite doing the same work, on tables of 100,000 and
// 1,000,000 records with three keys: get by key, a page of 50 records in key
// order from a random position, next through 100,000 records, a transaction
// that changes one field of one record, and adding 1,000 records in one
// transaction. Each Store* benchmark has its Raw* twin in the same run; both
// tables of a size are filled before any timing, rates are real time, and the
// repetitions run interleaved in random order (see main).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "runtime/store/store.h"
#include "runtime/store/table_info.h"
#include "bench/interleaved_main.h"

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

constexpr int kTeams = 1000;
constexpr int kPage = 50;
constexpr int kScan = 100'000;
constexpr int kAddBatch = 1000;
constexpr TableInfo kBench{"bnc", 950, "ix", "Benchmark", bnc::layout, {}};

// A failed call ends the run: a benchmark that measures failures measures nothing.
void check(bool ok, const char* what) {
  if (ok) return;
  fmt::print(stderr, "bench_store: {} failed\n", what);
  std::abort();
}

std::string codeOf(int i) { return fmt::format("C{:09}", i); }
// Names spread over the key like real ones (64-bit: the product passes 2^31).
std::string nameOf(int i, int records) { return fmt::format("Name {:07}", (int64_t{i} * 7919) % records); }
int teamOf(int i) { return (i * 31) % kTeams; }

// A temporary folder for the databases, removed when the program ends.
struct Folder {
  std::string path;
  Folder() : path((std::filesystem::temp_directory_path() / "corvane-bench-XXXXXX").string()) {
    check(mkdtemp(path.data()) != nullptr, "mkdtemp");
  }
  ~Folder() { std::filesystem::remove_all(path); }
};
const std::string& folder() {
  static Folder folder;
  return folder.path;
}

bnc::Record benchRecord(int i, int records) {
  bnc::Record record{};
  record.RecNo = i + 1;
  record.Code = codeOf(i);
  record.Name = nameOf(i, records);
  record.Team = teamOf(i);
  record.Qty = i;
  return record;
}

void exec(sqlite3* db, const char* sql) { check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql); }

sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  check(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK, sql);
  return statement;
}

void bindText(sqlite3_stmt* statement, int parameter, const std::string& text) {
  sqlite3_bind_text(statement, parameter, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Binds raw SQLite's insert of record I of a table of Records records.
void bindRaw(sqlite3_stmt* insert, int i, int recNo, int records) {
  sqlite3_bind_int(insert, 1, recNo);
  bindText(insert, 2, codeOf(i));
  bindText(insert, 3, nameOf(i, records));
  sqlite3_bind_int(insert, 4, teamOf(i));
  sqlite3_bind_int(insert, 5, i);
}

// One size: the store's data set and raw SQLite's database with the same
// columns and indexes, both holding Records records, filled once.
struct Sides {
  int records = 0;
  int added = 0;  // records added since the fill, by either side
  std::shared_ptr<DataSet> dataSet;
  std::unique_ptr<Connection> connection;
  std::unique_ptr<Table> table;
  sqlite3* raw = nullptr;
};

void fillStore(Sides& sides) {
  const std::string registry = fmt::format("{}/store{}/corvanezfr", folder(), sides.records);
  std::filesystem::create_directories(std::filesystem::path(registry).parent_path());
  check(DataSet::open(registry, true, sides.dataSet) == kStoreOk, "DataSet::open");
  check(sides.dataSet->connect(sides.connection) == kStoreOk, "connect");
  check(sides.connection->createTable(kBench) == kStoreOk, "createTable");
  sides.table = std::make_unique<Table>(*sides.connection, kBench);
  check(sides.table->open(OpenMode::Shared) == kStoreOk, "Table::open");
  check(sides.connection->begin(10000) == kStoreOk, "begin");
  for (int i = 0; i < sides.records; ++i) {
    bnc::Record record = benchRecord(i, sides.records);
    check(sides.table->add(RecordRef(kBench, &record)) == kStoreOk, "add");
  }
  check(sides.connection->commit() == kStoreOk, "commit");
}

void fillRaw(Sides& sides) {
  check(sqlite3_open(fmt::format("{}/raw{}.sqlite", folder(), sides.records).c_str(), &sides.raw) == SQLITE_OK,
        "sqlite3_open");
  exec(sides.raw,
       "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA cache_size = -65536;"
       "CREATE TABLE bnc (_ptr INTEGER PRIMARY KEY AUTOINCREMENT, _ver INTEGER NOT NULL DEFAULT 0,"
       " RecNo INTEGER NOT NULL, Code TEXT NOT NULL, Name TEXT NOT NULL, Team INTEGER NOT NULL,"
       " Qty INTEGER NOT NULL) STRICT;"
       "CREATE UNIQUE INDEX bnc_recno ON bnc (RecNo) WHERE NOT (RecNo = 0);"
       "CREATE UNIQUE INDEX bnc_code ON bnc (Code);"
       "CREATE INDEX bnc_team ON bnc (Team, Name);");
  sqlite3_stmt* insert = prepare(sides.raw, "INSERT INTO bnc (RecNo, Code, Name, Team, Qty) VALUES (?, ?, ?, ?, ?)");
  exec(sides.raw, "BEGIN IMMEDIATE");
  for (int i = 0; i < sides.records; ++i) {
    bindRaw(insert, i, i + 1, sides.records);
    check(sqlite3_step(insert) == SQLITE_DONE, "insert");
    sqlite3_reset(insert);
  }
  exec(sides.raw, "COMMIT");
  sqlite3_finalize(insert);
}

Sides& sides(int records) {
  static std::map<int, std::unique_ptr<Sides>> all;
  auto& entry = all[records];
  if (!entry) {
    entry = std::make_unique<Sides>();
    entry->records = records;
    fillStore(*entry);
    fillRaw(*entry);
  }
  return *entry;
}

// Keeps what a read gives, as the store copies it into a record.
struct RawRow {
  int64_t pointer;
  int64_t version;
  int32_t recNo, team, qty;
  char code[12];
  char name[32];
};
void readRaw(sqlite3_stmt* statement, RawRow& row) {
  row.pointer = sqlite3_column_int64(statement, 0);
  row.version = sqlite3_column_int64(statement, 1);
  row.recNo = sqlite3_column_int(statement, 2);
  std::memcpy(row.code, sqlite3_column_text(statement, 3), std::min(12, sqlite3_column_bytes(statement, 3)));
  std::memcpy(row.name, sqlite3_column_text(statement, 4), std::min(32, sqlite3_column_bytes(statement, 4)));
  row.team = sqlite3_column_int(statement, 5);
  row.qty = sqlite3_column_int(statement, 6);
}

void sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(100'000)->Arg(1'000'000)->UseRealTime();
}

// ---- Get by key
void StoreGetByKey(benchmark::State& state) {
  Sides& s = sides(static_cast<int>(state.range(0)));
  std::mt19937 random(1);
  bnc::Record record{};
  for (auto _ : state) {
    record.Code = codeOf(static_cast<int>(random() % static_cast<unsigned>(s.records)));
    check(s.table->get(bnc::CodeKey, RecordRef(kBench, &record)) == kStoreOk, "get");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(StoreGetByKey)->Apply(sizes)->Unit(benchmark::kMicrosecond);

void RawGetByKey(benchmark::State& state) {
  Sides& s = sides(static_cast<int>(state.range(0)));
  std::mt19937 random(1);
  sqlite3_stmt* get = prepare(s.raw, "SELECT * FROM bnc WHERE Code = ? ORDER BY _ptr LIMIT 1");
  RawRow row{};
  for (auto _ : state) {
    bindText(get, 1, codeOf(static_cast<int>(random() % static_cast<unsigned>(s.records))));
    check(sqlite3_step(get) == SQLITE_ROW, "get");
    readRaw(get, row);
    sqlite3_reset(get);
  }
  benchmark::DoNotOptimize(row);
  sqlite3_finalize(get);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RawGetByKey)->Apply(sizes)->Unit(benchmark::kMicrosecond);

// ---- A page of 50 records in key order from a random position
void StorePageOf50(benchmark::State& state) {
  Sides& s = sides(static_cast<int>(state.range(0)));
  std::mt19937 random(2);
  bnc::Record record{};
  const RecordRef ref(kBench, &record);
  for (auto _ : state) {
    record.Team = static_cast<int32_t>(random() % (kTeams - 1));
    record.Name = nameOf(static_cast<int>(random() % static_cast<unsigned>(s.records)), s.records);
    check(s.table->setKey(bnc::TeamNameKey, ref) == kStoreOk, "setKey");
    s.table->readAhead(kPage);
    for (int i = 0; i < kPage; ++i) check(s.table->next(ref) == kStoreOk, "next");
  }
  state.SetItemsProcessed(state.iterations() * kPage);
}
BENCHMARK(StorePageOf50)->Apply(sizes)->Unit(benchmark::kMicrosecond);

// The raw side seeks the same way: the rest of the starting team, then the teams after it.
void RawPageOf50(benchmark::State& state) {
  Sides& s = sides(static_cast<int>(state.range(0)));
  std::mt19937 random(2);
  sqlite3_stmt* inTeam = prepare(s.raw, "SELECT * FROM bnc WHERE Team = ? AND Name >= ? ORDER BY Name, _ptr LIMIT 50");
  sqlite3_stmt* after = prepare(s.raw, "SELECT * FROM bnc WHERE Team > ? ORDER BY Team, Name, _ptr LIMIT ?");
  RawRow row{};
  for (auto _ : state) {
    const int team = static_cast<int>(random() % (kTeams - 1));
    sqlite3_bind_int(inTeam, 1, team);
    bindText(inTeam, 2, nameOf(static_cast<int>(random() % static_cast<unsigned>(s.records)), s.records));
    int got = 0, rc;
    while ((rc = sqlite3_step(inTeam)) == SQLITE_ROW) readRaw(inTeam, row), ++got;
    check(rc == SQLITE_DONE, "page");
    sqlite3_reset(inTeam);
    if (got < kPage) {
      sqlite3_bind_int(after, 1, team);
      sqlite3_bind_int(after, 2, kPage - got);
      while ((rc = sqlite3_step(after)) == SQLITE_ROW) readRaw(after, row), ++got;
      check(rc == SQLITE_DONE && got == kPage, "page");
      sqlite3_reset(after);
    }
  }
  benchmark::DoNotOptimize(row);
  sqlite3_finalize(inTeam);
  sqlite3_finalize(after);
  state.SetItemsProcessed(state.iterations() * kPage);
}
BENCHMARK(RawPageOf50)->Apply(sizes)->Unit(benchmark::kMicrosecond);

// ---- Next through 100,000 records from the start of a key
void StoreNext100000(benchmark::State& state) {
  Sides& s = sides(static_cast<int>(state.range(0)));
  bnc::Record record{};
  const RecordRef ref(kBench, &record);
  for (auto _ : state) {
    record = bnc::Record{};
    check(s.table->setKey(bnc::TeamNameKey, ref) == kStoreOk, "setKey");
    for (int i = 0; i < kScan; ++i) check(s.table->next(ref) == kStoreOk, "next");
  }
  state.SetItemsProcessed(state.iterations() * kScan);
}
BENCHMARK(StoreNext100000)->Apply(sizes)->Unit(benchmark::kMillisecond);

void RawNext100000(benchmark::State& state) {
  Sides& s = sides(static_cast<int>(state.range(0)));
  sqlite3_stmt* scan = prepare(s.raw, "SELECT * FROM bnc ORDER BY Team, Name, _ptr LIMIT 100000");
  RawRow row{};
  for (auto _ : state) {
    int got = 0, rc;
    while ((rc = sqlite3_step(scan)) == SQLITE_ROW) readRaw(scan, row), ++got;
    check(rc == SQLITE_DONE && got == kScan, "scan");
    sqlite3_reset(scan);
  }
  benchmark::DoNotOptimize(row);
  sqlite3_finalize(scan);
  state.SetItemsProcessed(state.iterations() * kScan);
}
BENCHMARK(RawNext100000)->Apply(sizes)->Unit(benchmark::kMillisecond);

// ---- A transaction that reads one record, changes one field and commits

// Counts the pages each commit writes to the log (reported per commit as
// "log_pages"), checkpointing as SQLite's own hook does, which this one replaces
// while it is set.
struct LogPages {
  sqlite3* db;
  int64_t pages = 0;
  int64_t commits = 0;
  int before = 0;
  explicit LogPages(sqlite3* handle) : db(handle) { sqlite3_wal_hook(db, &LogPages::hook, this); }
  ~LogPages() { sqlite3_wal_autocheckpoint(db, 1000); }
  static int hook(void* self, sqlite3* db, const char* name, int inLog) {
    auto& counter = *static_cast<LogPages*>(self);
    // The log starts again from its beginning after a whole checkpoint.
    counter.pages += inLog >= counter.before ? inLog - counter.before : inLog;
    ++counter.commits;
    counter.before = inLog;
    if (inLog >= 1000) sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
  }
  void report(benchmark::State& state) const {
    state.counters["log_pages"] = commits == 0 ? 0.0 : static_cast<double>(pages) / static_cast<double>(commits);
  }
};
void StorePutCommitOneField(benchmark::State& state) {
  Sides& s = sides(static_cast<int>(state.range(0)));
  std::mt19937 random(3);
  bnc::Record record{};
  const RecordRef ref(kBench, &record);
  LogPages log(s.connection->db());
  for (auto _ : state) {
    record.Code = codeOf(static_cast<int>(random() % static_cast<unsigned>(s.records)));
    check(s.connection->begin(1000) == kStoreOk, "begin");
    check(s.table->get(bnc::CodeKey, ref) == kStoreOk, "get");
    ++record.Qty;
    check(s.table->put(ref) == kStoreOk, "put");
    check(s.connection->commit() == kStoreOk, "commit");
  }
  log.report(state);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(StorePutCommitOneField)->Apply(sizes)->Unit(benchmark::kMicrosecond);

// The raw side writes what changed, as a hand-written update would.
void RawPutCommitOneField(benchmark::State& state) {
  Sides& s = sides(static_cast<int>(state.range(0)));
  std::mt19937 random(3);
  sqlite3_stmt* get = prepare(s.raw, "SELECT * FROM bnc WHERE Code = ? ORDER BY _ptr LIMIT 1");
  sqlite3_stmt* put = prepare(s.raw, "UPDATE bnc SET Qty = ?, _ver = _ver + 1 WHERE _ptr = ? AND _ver = ?");
  RawRow row{};
  LogPages log(s.raw);
  for (auto _ : state) {
    exec(s.raw, "BEGIN IMMEDIATE");
    bindText(get, 1, codeOf(static_cast<int>(random() % static_cast<unsigned>(s.records))));
    check(sqlite3_step(get) == SQLITE_ROW, "get");
    readRaw(get, row);
    sqlite3_reset(get);
    sqlite3_bind_int(put, 1, row.qty + 1);
    sqlite3_bind_int64(put, 2, row.pointer);
    sqlite3_bind_int64(put, 3, row.version);
    check(sqlite3_step(put) == SQLITE_DONE && sqlite3_changes(s.raw) == 1, "put");
    sqlite3_reset(put);
    exec(s.raw, "COMMIT");
  }
  sqlite3_finalize(get);
  sqlite3_finalize(put);
  log.report(state);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RawPutCommitOneField)->Apply(sizes)->Unit(benchmark::kMicrosecond);

// ---- Adding 1,000 records in one transaction (after the filled ones)
void StoreAdd1000(benchmark::State& state) {
  Sides& s = sides(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    check(s.connection->begin(10000) == kStoreOk, "begin");
    for (int i = 0; i < kAddBatch; ++i) {
      bnc::Record record = benchRecord(s.records + s.added++, s.records);
      record.RecNo = 0;  // the raw side adds the same numbers; RecNo stays out of its unique key
      check(s.table->add(RecordRef(kBench, &record)) == kStoreOk, "add");
    }
    check(s.connection->commit() == kStoreOk, "commit");
  }
  state.SetItemsProcessed(state.iterations() * kAddBatch);
}
BENCHMARK(StoreAdd1000)->Apply(sizes)->Unit(benchmark::kMillisecond);

void RawAdd1000(benchmark::State& state) {
  Sides& s = sides(static_cast<int>(state.range(0)));
  sqlite3_stmt* insert = prepare(s.raw, "INSERT INTO bnc (RecNo, Code, Name, Team, Qty) VALUES (?, ?, ?, ?, ?)");
  for (auto _ : state) {
    exec(s.raw, "BEGIN IMMEDIATE");
    for (int i = 0; i < kAddBatch; ++i) {
      bindRaw(insert, s.records + s.added++, 0, s.records);
      check(sqlite3_step(insert) == SQLITE_DONE, "insert");
      sqlite3_reset(insert);
    }
    exec(s.raw, "COMMIT");
  }
  sqlite3_finalize(insert);
  state.SetItemsProcessed(state.iterations() * kAddBatch);
}
BENCHMARK(RawAdd1000)->Apply(sizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

// Repetitions in random interleaved order with their medians, unless the
// command line says otherwise; the tables are filled before the first timing.
int main(int argc, char** argv) {
  return corvane::bench::runInterleaved(argc, argv, 5, [] {
    corvane::sides(100'000);
    corvane::sides(1'000'000);
  });
}
