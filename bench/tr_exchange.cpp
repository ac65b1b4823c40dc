// Exchange between sites: Put Changes of 100,000 events (100,000 new station
// records in 1,000 committed transactions) into a change log, and the merge of
// that log at a second site, against the store doing the bare work underneath:
// writing the same record images and exporting them, and applying them as
// records in one transaction. Real time, repetitions interleaved (see main).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "bench/interleaved_main.h"
#include "modules/gx/data/paths.h"
#include "modules/ls/ls.h"
#include "modules/tr/glob.h"
#include "modules/tr/tr.h"
#include "modules/zf/glob.h"
#include "modules/zf/zf.h"
#include "runtime/core/calendar.h"
#include "runtime/core/last_error.h"
#include "runtime/store/store.h"
#include "runtime/threads/threads.h"

namespace corvane {
namespace {

constexpr int32_t kEvents = 100'000;
constexpr int32_t kPerTransaction = 100;
constexpr int32_t kSpan = 100'000'000;
constexpr int16_t kTables[] = {kTrdFile, kTreFile, kTrlFile, kTroFile, kTrsFile,
                               kTrtFile, kTrwFile, kTrxFile, kRegistryFile};

void check(bool ok, const char* what) {
  if (ok) return;
  fmt::print(stderr, "bench_tr_exchange: {} failed (error {})\n", what, errorCode());
  std::abort();
}

struct Sites {
  std::string folder;
  std::string logName;
  std::shared_ptr<DataSet> a, b, scratch;
  std::unique_ptr<Connection> atA, atB, atScratch;

  std::string siteFolder(uint8_t site) const { return folder + (site == 1 ? "/A" : site == 2 ? "/B" : "/S"); }

  void use(uint8_t site) {
    ZFCLOSETIGHTALL(1);
    zf_glob.ZFREGISTRYPATH = systemPath(siteFolder(site) + "/corvanezfr");
    for (const int16_t file : kTables) ZFPUTNAME(file, systemPath(siteFolder(site) + "/corvane" + ZFLABEL(file)));
    lsForgetRecNos();
    tr_glob.trSite = site;
    tr_glob.trStation = site == 1 ? "StationA" : "StationB";
  }

  Sites() {
    std::string made = (std::filesystem::temp_directory_path() / "corvane-bench-xchg-XXXXXX").string();
    check(mkdtemp(made.data()) != nullptr, "mkdtemp");
    folder = made;
    check(adoptThread() != 0, "adoptThread");
    tr_glob.trEnableMultiSite = 1;
    tr_glob.trLogPath = systemPath(folder + "/log/");
    zf_glob.zfGlobalMaxFiles = 200;
    for (const uint8_t site : {uint8_t{1}, uint8_t{2}, uint8_t{3}}) {
      std::filesystem::create_directories(siteFolder(site));
      std::ofstream(siteFolder(site) + "/corvane.tcf").put('\0');
      use(site);
      for (const int16_t file : kTables) {
        zfCreateThis(file);
        check(errorCode() == 0 && zfCreateSignature(file, 1, ZFGETNAME(file)) == 0, "create");
      }
    }
    ZFCLOSETIGHTALL(1);
    const auto connect = [&](uint8_t site, std::shared_ptr<DataSet>& set, std::unique_ptr<Connection>& connection) {
      check(DataSet::open(siteFolder(site) + "/corvanezfr", false, set) == kStoreOk && set->connect(connection) == kStoreOk,
            "connect");
    };
    connect(1, a, atA);
    connect(2, b, atB);
    connect(3, scratch, atScratch);
    fillSiteA();
    use(1);
    check(TRPUTCHANGES() == 1, "TRPUTCHANGES");
    for (const auto& entry : std::filesystem::directory_iterator(folder + "/log")) logName = entry.path().filename().string();
    check(atScratch->importTable(trLayer(kTroFile).table(), folder + "/log/" + logName) == kStoreOk, "import");
  }
  ~Sites() {
    ZFCLOSETIGHTALL(1);
    std::filesystem::remove_all(folder);
  }

  // 100,000 stations and their insert events in committed transactions.
  void fillSiteA() {
    const TableInfo& trwInfo = trLayer(kTrwFile).table();
    const TableInfo& treInfo = trLayer(kTreFile).table();
    Table stations(*atA, trwInfo), events(*atA, treInfo);
    check(stations.open(OpenMode::Shared) == kStoreOk && events.open(OpenMode::Shared) == kStoreOk, "open");
    check(atA->begin(10'000) == kStoreOk, "begin");
    std::vector<std::byte> memos(trwInfo.layout.memoSize, std::byte{' '});
    trw::Record station{};
    tre::Record event{};
    const RecordRef stationRef(trwInfo, &station, memos.data()), eventRef(treInfo, &event);
    int32_t clock = 0;
    const int32_t start = std::max(1, clockNow() - 2 * kEvents / kPerTransaction * (kPerTransaction + 2));
    const auto log = [&](uint8_t op, int32_t transaction, int32_t recNo) {
      event = tre::Record{};
      event.Clock = ++clock;
      event.Transaction = transaction;
      event.File = recNo == 0 ? "" : "trw";
      event.Rec = recNo;
      event.Op = op;
      event.Date = today();
      event.Time = start + clock;
      event.Site = 1;
      event.Station = "StationA";
      check(events.add(eventRef) == kStoreOk, "add event");
    };
    for (int32_t n = 1; n <= kEvents; n += kPerTransaction) {
      const int32_t transaction = clock + 1;
      log(kEventLogout, transaction, 0);
      for (int32_t k = n; k < n + kPerTransaction; ++k) {
        station = trw::Record{};
        station.RecNo = kSpan + k;
        station.Site = 1;
        station.Station = fmt::format("Station {}", k);
        station.Name = fmt::format("Bench station {}", k);
        check(stations.add(stationRef) == kStoreOk, "add station");
        log(kEventInsert, transaction, kSpan + k);
      }
      log(kEventCommit, transaction, 0);
    }
    check(atA->commit() == kStoreOk, "commit");
  }

  static void empty(Connection& connection, std::initializer_list<int16_t> files) {
    check(connection.begin(10'000) == kStoreOk, "begin");
    for (const int16_t file : files) {
      Table table(connection, trLayer(file).table());
      check(table.open(OpenMode::Shared) == kStoreOk && table.empty() == kStoreOk, "empty");
    }
    check(connection.commit() == kStoreOk, "commit");
  }
};
Sites& sites() {
  static Sites made;
  return made;
}

void TrPutChanges(benchmark::State& state) {
  Sites& s = sites();
  for (auto _ : state) {
    state.PauseTiming();
    s.use(1);
    Sites::empty(*s.atA, {kTrtFile});  // the next run covers every event again
    state.ResumeTiming();
    check(TRPUTCHANGES() == 1, "TRPUTCHANGES");
  }
}
BENCHMARK(TrPutChanges)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The store alone: the same number of record images written and exported.
void StoreWriteImages(benchmark::State& state) {
  Sites& s = sites();
  const TableInfo& troInfo = trLayer(kTroFile).table();
  for (auto _ : state) {
    state.PauseTiming();
    Sites::empty(*s.atScratch, {kTroFile});
    state.ResumeTiming();
    Table images(*s.atScratch, troInfo);
    check(images.open(OpenMode::Shared) == kStoreOk, "open");
    check(s.atScratch->begin(10'000) == kStoreOk, "begin");
    std::vector<std::byte> memo(troInfo.layout.memoSize, std::byte{0});
    tro::Record image{};
    const RecordRef ref(troInfo, &image, memo.data());
    for (int32_t n = 1; n <= kEvents; ++n) {
      for (const char* part : {"Record", "DescripS"}) {
        image.Clock = n;
        image.File = "trw";
        image.Rec = kSpan + n;
        image.Field = part;
        std::fill(memo.begin(), memo.begin() + 82, std::byte{'x'});
        check(images.add(ref) == kStoreOk, "add image");
      }
    }
    check(s.atScratch->commit() == kStoreOk, "commit");
    images.close();
    check(s.atScratch->exportTable(troInfo, s.folder + "/store-log.tps") == kStoreOk, "export");
  }
}
BENCHMARK(StoreWriteImages)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void TrMergeLog(benchmark::State& state) {
  Sites& s = sites();
  for (auto _ : state) {
    state.PauseTiming();
    s.use(2);
    ZFCLOSETIGHTALL(1);
    Sites::empty(*s.atB, {kTrwFile, kTreFile, kTrlFile, kTrdFile, kTrtFile});
    s.use(2);
    TrLogSummary summary;
    check(trReadLogSummary(s.logName, summary) == 0, "trReadLogSummary");
    state.ResumeTiming();
    check(trMergeLog(s.logName, summary.startDate, summary.startTime, summary.endDate, summary.endTime) == 1,
          "trMergeLog");
  }
}
BENCHMARK(TrMergeLog)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The store alone: the record images read back and applied as records in one transaction.
void StoreApplyImages(benchmark::State& state) {
  Sites& s = sites();
  const TableInfo& troInfo = trLayer(kTroFile).table();
  const TableInfo& trwInfo = trLayer(kTrwFile).table();
  for (auto _ : state) {
    state.PauseTiming();
    Sites::empty(*s.atScratch, {kTrwFile});
    state.ResumeTiming();
    Table images(*s.atScratch, troInfo), stations(*s.atScratch, trwInfo);
    check(images.open(OpenMode::Shared) == kStoreOk && stations.open(OpenMode::Shared) == kStoreOk, "open");
    check(s.atScratch->begin(10'000) == kStoreOk, "begin");
    std::vector<std::byte> memo(troInfo.layout.memoSize), memos(trwInfo.layout.memoSize, std::byte{' '});
    tro::Record image{};
    trw::Record station{};
    const RecordRef ref(troInfo, &image, memo.data()), stationRef(trwInfo, &station, memos.data());
    check(images.setKey(tro::ClockKey, ref) == kStoreOk, "setKey");
    while (images.next(ref) == kStoreOk) {
      if (image.Field.view().starts_with("DescripS")) continue;
      station = trw::Record{};
      station.RecNo = image.Rec;
      station.Site = 1;
      station.Station = fmt::format("Station {}", static_cast<int32_t>(image.Rec) - kSpan);
      check(stations.add(stationRef) == kStoreOk, "add station");
    }
    check(s.atScratch->commit() == kStoreOk, "commit");
  }
}
BENCHMARK(StoreApplyImages)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) { return corvane::bench::runInterleaved(argc, argv, 5, [] { corvane::sites(); }); }
