// Change logs: Put Changes turns this site's events since its last run into
// record images in a single-table file of the log folder; the folder's logs are
// listed from the files themselves.
#include "modules/as/glob.h"
#include "modules/tr/glob.h"
#include "modules/tr/exchange.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <tuple>
#include <cstring>
#include <filesystem>

#include "modules/gx/gx.h"
#include "modules/tr/tr.h"
#include "modules/zf/zf.h"
#include "runtime/core/calendar.h"
#include "runtime/core/last_error.h"
#include "runtime/core/picture.h"
#include "runtime/core/text.h"
#include "runtime/store/store.h"

namespace corvane {
namespace {

constexpr int16_t kLockSeconds = 10;
constexpr int32_t kNotConnected = -8;  // the dial-up link is not there
constexpr int32_t kClocksPerHour = 360'000;
constexpr std::string_view kCopyExtension = ".tps";

// The run's state: what it opened, locked and changed, so that a failure
// undoes exactly that.
struct PutRun {
  bool treOpen = false, treLocked = false, troOpen = false, troLocked = false, trlOpen = false,
       trlLocked = false, trtOpen = false, homeUpdated = false, fast = false, monitor = false;
  int16_t businessFile = 0;
  trt::Record home{};  // the home record as it was
  int32_t homeRecNo = 0;
  std::string step;
  std::string label;
  int32_t recNo = 0;
};

void stepText(PutRun& run, std::string_view step, std::string_view label = {}, int32_t recNo = 0) {
  run.step = step;
  run.label = label;
  run.recNo = recNo;
  GXMONITORSTEP(fmt::format("{} {} {}", step, label, formatPicture(recNo, "n10b")), 0);
}

// Closes the table everywhere on this thread and opens it once (exclusively when asked).
int32_t reopen(int16_t file, bool exclusive) {
  ZFCLOSETIGHT(file);
  return ZFOPEN(file, 0, 0, 0, exclusive ? 1 : 0);
}

uint8_t shutDown(PutRun& run) {
  GXDISPLAYERROR(0, fmt::format("trSendLog: {} {} {}", run.step, run.label, formatPicture(run.recNo, "n10b")),
                 errorCode() != 0 ? errorCode() : kErrorUnspecified);
  GXMONITORSTEP("Error shut-down", 0);
  if (run.fast) TRSAFETRANSACTIONS();
  if (run.businessFile != 0) ZFCLOSE(run.businessFile);
  if (run.homeUpdated) {
    ZFLOAD(kTrtFile, run.homeRecNo, 0, 0);
    trt::Record& trt = trLayer(kTrtFile).record<trt::Record>();
    trt.GenerateDate = run.home.GenerateDate;
    trt.GenerateTime = run.home.GenerateTime;
    trt.GenerateSequence = run.home.GenerateSequence;
    trt.GenerateUser = run.home.GenerateUser;
    trt.GenerateStation = run.home.GenerateStation;
    ZFPUT(kTrtFile, run.homeRecNo);
  }
  if (run.trtOpen) ZFCLOSE(kTrtFile);
  for (const auto& [file, locked, open] : {std::tuple{kTrlFile, run.trlLocked, run.trlOpen},
                                           std::tuple{kTroFile, run.troLocked, run.troOpen},
                                           std::tuple{kTreFile, run.treLocked, run.treOpen}}) {
    if (locked) ZFUNLOCKTHIS(file);
    if (open) ZFCLOSE(file);
  }
  if (run.monitor) GXMONITORSTOP(0);
  return 0;
}

// Walks tre from the newest event back to the first one older than Date and
// Clock (no date: to the oldest), calling Each for every event of this site;
// Each returns false to stop with the run time's error. The end of the table is
// no error.
template <class Each>
bool walkBack(int32_t date, int32_t clock, Each each) {
  tre::Record& event = trLayer(kTreFile).record<tre::Record>();
  zfClearRecordThis(kTreFile, 0);
  zfClearKeyHighThis(kTreFile, tre::ClockKey, 0);
  zfSetKeyThis(kTreFile, tre::ClockKey);
  for (;;) {
    ZFPREVIOUSTHIS(kTreFile);
    if (errorCode() != 0) break;
    if (date != 0 && GXOLDER(event.Date, event.Time, date, clock)) break;
    if (!each(event)) return false;
  }
  if (errorCode() == kNoMoreRecords) setErrorCode(0);
  return errorCode() == 0;
}

// Step 7: the events of transactions that began but never committed go.
bool purgeAborted(const PutRun& run) {
  bool committed = false;
  return walkBack(run.home.GenerateDate, run.home.GenerateTime, [&](const tre::Record& event) {
    if (event.Site != TRSITE()) return true;
    if (event.Op == kEventCommit) {
      committed = true;
      return true;
    }
    const bool keep = committed;
    if (event.Op == kEventLogout) committed = false;
    if (keep) return true;
    zfDeleteThis(kTreFile);
    return errorCode() == 0;
  });
}

bool trlHolds(const tre::Record& event, uint8_t op) {
  trl::Record& entry = trLayer(kTrlFile).record<trl::Record>();
  zfClearRecordThis(kTrlFile, 0);
  entry.File = event.File.view();
  entry.Rec = event.Rec;
  entry.Op = op;
  ZFGETTHIS(kTrlFile, trl::FileRecOpKey);
  const bool found = errorCode() == 0;
  setErrorCode(0);
  return found;
}

// Step 8: the newest event of each operation on each record, nothing older than a delete.
bool generateTrl(const PutRun& run) {
  return walkBack(run.home.GenerateDate, run.home.GenerateTime, [&](const tre::Record& event) {
    if (event.Site != TRSITE() || event.Op > kEventAddReserved || event.Op == kEventSelect) return true;
    if (!trIsLoggedFile(ZFNUMBER(trim(event.File.view())))) return true;
    if (trlHolds(event, kEventDelete) || trlHolds(event, event.Op)) return true;
    std::memcpy(static_cast<void*>(&trLayer(kTrlFile).record<trl::Record>()), &event, sizeof(trl::Record));
    ZFADDTHIS(kTrlFile);
    return errorCode() == 0;
  });
}

void setImage(std::string_view data) {
  const RecordRef tro = trLayer(kTroFile).buffer();
  const FieldInfo& image = tro.table().memos()[0];
  std::byte* at = tro.at(image);
  std::memset(at, 0, image.size);
  std::memcpy(at, data.data(), std::min<std::size_t>(data.size(), image.size));
}

// Step 9: one tro record per part of each record named in trl.
bool generateTro(PutRun& run) {
  const trl::Record& entry = trLayer(kTrlFile).record<trl::Record>();
  tro::Record& image = trLayer(kTroFile).record<tro::Record>();
  zfClearRecordThis(kTrlFile, 0);
  zfClearKeyLowThis(kTrlFile, trl::FileRecOpKey, 0);
  zfSetKeyThis(kTrlFile, trl::FileRecOpKey);
  for (;;) {
    ZFNEXTTHIS(kTrlFile);
    if (errorCode() != 0) break;
    const int16_t file = ZFNUMBER(trim(entry.File.view()));
    stepText(run, "generate TRO", trim(entry.File.view()), entry.Rec);
    if (file != run.businessFile) {
      if (run.businessFile != 0) ZFCLOSE(run.businessFile);
      run.businessFile = 0;
      if (ZFOPEN(file) != 0) return false;
      run.businessFile = file;
    }
    zfClearRecordThis(kTroFile, 0);
    image.Clock = entry.Clock;
    image.Transaction = entry.Transaction;
    image.File = entry.File.view();
    image.Rec = entry.Rec;
    image.Date = entry.Date;
    image.Time = entry.Time;
    image.Operation = entry.Op;
    image.User = entry.User;
    image.Station = entry.Station.view();
    image.Site = entry.Site;
    if (entry.Op == kEventDelete) {
      setImage({});
      ZFADDTHIS(kTroFile);
      if (errorCode() != 0) return false;
      continue;
    }
    zfClearRecordThis(file, 0);
    ZFPUTRECNO(file, entry.Rec);
    if (const int32_t code = ZFGET(file, 1, 0, 0); code != 0) {
      setErrorCode(code);
      return false;
    }
    std::string part, data;
    while (trGetNextPart(file, part, data)) {
        image.Field = part;
      setImage(data);
      ZFADDTHIS(kTroFile);
      if (errorCode() != 0) return false;
    }
  }
  if (errorCode() == kNoMoreRecords) setErrorCode(0);
  if (run.businessFile != 0) ZFCLOSE(run.businessFile);
  run.businessFile = 0;
  return errorCode() == 0;
}

// Opens, locks and empties one of the two work tables.
bool openWork(PutRun& run, int16_t file, bool& open, bool& locked) {
  const std::string name = file == kTroFile ? "TRO" : "TRL";
  stepText(run, "open " + name);
  ZFCLOSETIGHT(file);
  ZFFORGETPATH(file, 1);
  if (ZFOPEN(file) != 0) return false;
  ZFCLOSE(file);
  if (reopen(file, true) != 0) return false;
  open = true;
  stepText(run, "Lock " + name);
  ZFLOCKTHIS(file, kLockSeconds);
  if (errorCode() != 0) return false;
  locked = true;
  stepText(run, "empty " + name);
  zfEmptyThis(file);
  return errorCode() == 0;
}

// Steps 5 and 6: the home transfer record, kept as it was, then stamped.
bool stampHome(PutRun& run) {
  stepText(run, "open TRT");
  if (ZFOPEN(kTrtFile) != 0) return false;
  run.trtOpen = true;
  trt::Record& trt = trLayer(kTrtFile).record<trt::Record>();
  stepText(run, "get TRT record");
  zfClearRecordThis(kTrtFile, 0);
  trt.LocalSite = TRSITE();
  trt.RemoteSite = TRSITE();
  if (int32_t code = ZFGET(kTrtFile, trt::SiteKey, 0, 0); code != 0) {
    if (code != kRecordNotFound) return setErrorCode(code), false;
    stepText(run, "create TRT record");
    zfClearRecordThis(kTrtFile, 0);
    trt.LocalSite = TRSITE();
    trt.RemoteSite = TRSITE();
    if ((code = ZFADD(kTrtFile, 0)) != 0) return setErrorCode(code), false;
    if ((code = ZFGET(kTrtFile, trt::SiteKey, 0, 0)) != 0) return setErrorCode(code), false;
  }
  run.home = trt;
  run.homeRecNo = trt.RecNo;
  const int32_t now = clockNow();
  const bool sameHour = trt.GenerateDate == today() && (trt.GenerateTime - 1) / kClocksPerHour == (now - 1) / kClocksPerHour;
  trt.GenerateSequence = sameHour ? static_cast<uint8_t>(trt.GenerateSequence + 1) : uint8_t{0};
  trt.GenerateDate = today();
  trt.GenerateTime = now;
  trt.GenerateUser = as_glob.ASUSERRECNO;
  trt.GenerateStation = TRSTATION();
  stepText(run, "update TRT record");
  if (const int32_t code = ZFPUT(kTrtFile, run.homeRecNo); code != 0) return setErrorCode(code), false;
  run.homeUpdated = true;
  return true;
}

uint8_t putChanges(PutRun& run) {
  stepText(run, "Open TRE");
  if (reopen(kTreFile, false) != 0) return shutDown(run);
  run.treOpen = true;
  stepText(run, "Lock TRE");
  ZFLOCKTHIS(kTreFile, kLockSeconds);
  if (errorCode() != 0) return shutDown(run);
  run.treLocked = true;
  if (!openWork(run, kTroFile, run.troOpen, run.troLocked)) return shutDown(run);
  if (!openWork(run, kTrlFile, run.trlOpen, run.trlLocked)) return shutDown(run);
  TRFASTTRANSACTIONS();
  run.fast = true;
  for (const int16_t file : {kTreFile, kTroFile, kTrlFile}) ZFSTREAMTHIS(file);
  if (!stampHome(run)) return shutDown(run);
  stepText(run, "purge aborted TRE records");
  if (!purgeAborted(run)) return shutDown(run);
  ZFFLUSHTHIS(kTreFile);
  stepText(run, "generate TRL");
  if (!generateTrl(run)) return shutDown(run);
  ZFFLUSHTHIS(kTrlFile);
  if (!generateTro(run)) return shutDown(run);
  ZFFLUSHTHIS(kTroFile);
  TRSAFETRANSACTIONS();
  run.fast = false;
  stepText(run, "Close files");
  for (const int16_t file : {kTrlFile, kTroFile}) {
    ZFUNLOCKTHIS(file);
    ZFCLOSE(file);
  }
  run.trlLocked = run.trlOpen = run.troLocked = run.troOpen = false;
  stepText(run, "copy TRO");
  const trt::Record& trt = trLayer(kTrtFile).record<trt::Record>();
  const std::string target = trLogFileName(trt.GenerateDate, trt.GenerateTime, trt.GenerateSequence, TRSITE());
  if (const std::optional<std::string> folder = hostPath(trLogFolder())) {
    std::error_code ignored;
    std::filesystem::create_directories(*folder, ignored);
  }
  if (const int32_t code = ZFCOPYOUT(kTroFile, target); code != 0) return setErrorCode(code), shutDown(run);
  stepText(run, "Closing down");
  ZFCLOSE(kTrtFile);
  ZFUNLOCKTHIS(kTreFile);
  ZFCLOSE(kTreFile);
  GXMONITORSTOP(0);
  return 1;
}

}  // namespace

bool trIsLoggedFile(int16_t file) {
  constexpr int16_t kNotLogged[] = {8, 43, kTrxFile, 133, 135};
  return file >= 1 && file <= kLastLoggedFile && std::find(std::begin(kNotLogged), std::end(kNotLogged), file) == std::end(kNotLogged);
}

std::string trLogFolder() { return ZFMAKEPATH(clip(tr_glob.trLogPath.view())); }

std::string trLogFileName(int32_t date, int32_t clock, uint8_t sequence, uint8_t site) {
  const int32_t hour = std::clamp((clock - 1) / kClocksPerHour, 0, 23);
  // Ten runs in one hour take the digits; later ones go on with letters rather
  // than overwrite an earlier log.
  const char sequenceMark = sequence < 10 ? static_cast<char>('0' + sequence) : static_cast<char>('A' + std::min(sequence - 10, 25));
  return fmt::format("{}T{}{}{:02}{}{}{}", trLogFolder(), yearOf(date) % 10, static_cast<char>(64 + monthOf(date)),
                     dayOf(date), static_cast<char>(65 + hour), sequenceMark, static_cast<char>(65 + site));
}

uint8_t TRPUTCHANGES() {
  PutRun run;
  if (!GXMONITORSTART("Put Changes")) return 0;
  run.monitor = true;
  return putChanges(run);
}

bool trIsLogFileName(std::string_view name) {
  std::string_view stem = name;
  if (stem.size() > kCopyExtension.size() && upper(stem.substr(stem.size() - kCopyExtension.size())) == upper(kCopyExtension))
    stem.remove_suffix(kCopyExtension.size());
  if (stem.size() != 8 || (stem[0] != 'T' && stem[0] != 't')) return false;
  return std::all_of(stem.begin(), stem.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

std::vector<std::string> trLogFiles() {
  std::vector<std::string> names;
  const std::optional<std::string> folder = hostPath(trLogFolder());
  std::error_code error;
  if (!folder || !std::filesystem::is_directory(*folder, error)) return names;
  for (const auto& entry : std::filesystem::directory_iterator(*folder, error)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file(error) && !name.empty() && (name[0] == 'T' || name[0] == 't') && name.find('.') != std::string::npos)
      names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

int32_t trReadLogSummary(std::string_view fileName, TrLogSummary& summary) {
  summary = TrLogSummary{};
  summary.name = fileName;
  if (!trIsLogFileName(fileName)) return kPathNotFound;
  const std::optional<std::string> host = hostPath(ZFPHYSICALNAME(trLogFolder() + std::string(fileName)));
  std::error_code error;
  if (!host || !std::filesystem::is_regular_file(*host, error)) return kFileNotFound;
  std::shared_ptr<DataSet> dataSet;
  std::unique_ptr<Connection> connection;
  if (const int32_t code = DataSet::openFile(*host, false, dataSet); code != kStoreOk) return code;
  if (const int32_t code = dataSet->connect(connection); code != kStoreOk) return code;
  const TableInfo& header = zfHeaderTable(kTroFile);
  if (connection->checkLayout(header) == kStoreOk) {
    Table signature(*connection, header);
    zbs::Record set{};
    if (signature.open(OpenMode::ReadOnly) == kStoreOk) {
      set.RecNo = 1;
      const RecordRef ref(header, &set);
      if (signature.get(zbs::RecNoKey, ref) == kStoreOk && set.ActiveSet > 1) {
        const int32_t active = set.ActiveSet;
        set.RecNo = active;
        signature.get(zbs::RecNoKey, ref);
      }
      summary.releaseMajor = set.VersionMajor;
      summary.releaseMinor = set.VersionMinor;
    }
  }
  const TableInfo& table = trLayer(kTroFile).table();
  if (const int32_t code = connection->checkLayout(table); code != kStoreOk) return code;
  Table log(*connection, table);
  if (const int32_t code = log.open(OpenMode::ReadOnly); code != kStoreOk) return code;
  int64_t records = 0;
  log.count(0, records);
  summary.records = static_cast<int32_t>(records);
  tro::Record image{};
  const RecordRef ref(table, &image);
  image.Clock = INT32_MIN;
  log.setKey(tro::ClockKey, ref);
  if (log.next(ref) == kStoreOk) {
    summary.site = image.Site;
    summary.startDate = image.Date;
    summary.startTime = image.Time;
  }
  image.Clock = INT32_MAX;
  log.setKey(tro::ClockKey, ref);
  if (log.previous(ref) == kStoreOk) {
    summary.endDate = image.Date;
    summary.endTime = image.Time;
  }
  return 0;
}

int32_t trConnect(uint8_t site) {
  if (site == TRSITE()) return GXDISPLAYERROR(0, "trConnect: Cannot connect to self!", kErrorRefused);
  trs::Record& trs = trLayer(kTrsFile).record<trs::Record>();
  if (ZFOPEN(kTrsFile) != 0) return errorCode();
  zfClearRecordThis(kTrsFile, 0);
  trs.Site = site;
  const int32_t code = ZFGET(kTrsFile, trs::SiteKey, 1, 1);
  ZFCLOSE(kTrsFile);
  if (code != 0) return GXDISPLAYERROR(kTrsFile, "trConnect: Get()", code);
  return GXDISPLAYERROR(0, "trConnect: RasDial not implemented", kNotConnected);
}

int32_t trDisConnect() { return GXDISPLAYERROR(0, "trDisConnect:", kNotConnected); }

}  // namespace corvane
