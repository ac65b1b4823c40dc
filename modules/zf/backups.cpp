// Backups of data files: numbered generations in the backup folder (a table's
// generation a single-table file, the registry's the whole data set), each
// verified before and after the copy, and the bookkeeping of the last good and
// the last failed backup in the data-set registry.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <limits>

#include <fmt/format.h>

#include "modules/gx/data/paths.h"
#include "modules/gx/ui_services/errors.h"
#include "modules/tr/site_station.h"
#include "modules/vd/settings/catalogue.h"
#include "modules/zf/glob.h"
#include "modules/zf/table_layer.h"
#include "modules/zf/thread_files.h"
#include "modules/zf/zf.h"
#include "runtime/core/calendar.h"
#include "runtime/core/command_line.h"
#include "runtime/core/last_error.h"
#include "runtime/core/text.h"
#include "runtime/store/store.h"

namespace corvane {
namespace {

constexpr uint8_t kBuildSite = 21;  // the site number while a data set is being built
constexpr int kMostGenerations = 1000;

bool isRegistry(int16_t file) { return file == kRegistryFile || (file != 0 && file == zf_glob.ZFREGISTRYPREVIOUSID); }
bool hasNoFile(int16_t file) { return file == 0 || file == kHeaderFile || file == kAnonymousFile; }

// Orders generations by the time their file was last written.
struct Generation {
  int number = 0;
  std::filesystem::file_time_type written;
};

// The name of the next backup generation of a data file in Folder (host
// path): its stem with a three-digit number. The highest number plus 1 while
// that stays below Generations, else the oldest generation's number again.
std::string nextGeneration(const std::string& folder, std::string_view stem, int generations) {
  generations = std::clamp(generations, 1, kMostGenerations);
  std::vector<Generation> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::filesystem::path name = entry.path().filename();
    const std::string extension = name.extension().string();
    if (!equalsFolded(name.stem().string(), stem) || extension.size() < 2) continue;
    const std::string digits = extension.substr(1);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    found.push_back({std::stoi(digits), entry.last_write_time(error)});
  }
  int number = 0;
  if (!found.empty()) {
    const int highest = std::max_element(found.begin(), found.end(), [](const Generation& a, const Generation& b) {
                          return a.number < b.number;
                        })->number;
    if (highest + 1 < generations) {
      number = highest + 1;
    } else {
      number = std::min_element(found.begin(), found.end(), [](const Generation& a, const Generation& b) {
                 return a.written < b.written || (a.written == b.written && a.number < b.number);
               })->number;
    }
  }
  return fmt::format("{}.{:03}", stem, number);
}

// Copies the table (the registry: the whole data set) to the host path Target.
// The registry stays open: the start-up backup check holds it while it copies,
// and the copy goes through this thread's connection, so it also works while
// the thread holds the data set alone for maintenance.
int32_t copyGeneration(int16_t file, std::string_view internal, const std::string& target,
                       const std::string& systemTarget) {
  if (!isRegistry(file)) return ZFCOPYOUT(file, systemTarget);
  std::shared_ptr<DataSet> dataSet;
  ThreadStore* store = nullptr;
  if (const int32_t code = zfStoreOfName(internal, false, dataSet, store); code != 0) return code;
  // One consistent copy of every table, while other stations go on writing.
  return copyDatabase(store->connection(), target);
}

// The registry opened through the table's own open, which nests: a caller may
// hold it open already (the start-up backup check holds it, exclusively,
// around the backups it starts), and the close gives back the caller's buffer
// and position.
int32_t openRegistry() {
  if (ZFGETNAME(kRegistryFile).empty()) ZFPUTNAME(kRegistryFile, zfRegistryName(kRegistryFile, 0, 1));
  return ZFOPEN(kRegistryFile, 0, 0, 1, 0);
}
// The outermost close also closes the file, as the registry's lookups of
// paths (ZFGETPATH) open it with the driver's own open, which an idle open
// file would refuse; a caller's open, or a transaction that includes the
// registry, keeps it.
void closeRegistry() {
  ZFCLOSE(kRegistryFile);
  ZFCLOSETIGHT(kRegistryFile);
}

// Writes the backup bookkeeping of this site, station and table: Good sets the
// backup fields, else the failure fields. Caller names the report.
int32_t writeBackupRecord(int16_t file, std::string_view caller, bool good, std::string_view text) {
  if (hasNoFile(file) || zf_glob.ZFREGISTRYPREVIOUSID != 0) return 0;
  if (const int32_t code = openRegistry(); code != 0) return code;
  zfr::Record& record = zfrLayer().record<zfr::Record>();
  const std::string label = ZFROOTLABEL(file);
  zfClearRecordThis(kRegistryFile, 0);
  record.Site = TRSITE();
  record.Station = TRSTATION();
  record.File = label;
  ZFGETTHIS(kRegistryFile, zfr::SiteStationFileKey);
  if (errorCode() != 0 && TRSITE() != kBuildSite) {
    // The registry numbers its records itself: one past the highest.
    zfClearKeyHighThis(kRegistryFile, zfr::RecNoKey, 0);
    zfSetKeyThis(kRegistryFile, zfr::RecNoKey);
    ZFPREVIOUSTHIS(kRegistryFile);
    const int32_t recNo = errorCode() == 0 ? record.RecNo + 1 : 1;
    zfClearRecordThis(kRegistryFile, 0);
    record.RecNo = recNo;
    record.Site = TRSITE();
    record.Station = TRSTATION();
    record.File = label;
    record.Path = "%registry%\\corvane" + label;
    ZFADDTHIS(kRegistryFile);
    if (const int32_t code = errorCode(); code != 0) {
      GXDISPLAYERROR(kRegistryFile, fmt::format("{}: Add(zfr)", caller), code);
      closeRegistry();
      return code;
    }
  }
  if (good) {
    record.BackupDate = today();
    record.BackupTime = clockNow();
    record.BackupPath = text;
    record.MoveDate = 0;
    record.MoveTime = 0;
    record.PreviousPath = "";
  } else {
    record.MoveDate = today();
    record.MoveTime = clockNow();
    record.PreviousPath = text;
  }
  ZFPUTTHIS(kRegistryFile);
  const int32_t code = errorCode();
  if (code != 0) GXDISPLAYERROR(kRegistryFile, fmt::format("{}: Put(zfr)", caller), code);
  closeRegistry();
  return code;
}

}  // namespace

std::string zfBackupFolder() {
  if (const std::string given(clip(commandSwitch("backup="))); !trim(given).empty()) return given;
  if (const std::string set(clip(zf_glob.zfBackupPath.view())); !trim(set).empty()) return set;
  return std::string(clip(VDGETBOOTSYMBOLS("zfBackupPath")));
}

int32_t zfBackupFile(int16_t file, std::string_view folder) {
  if (hasNoFile(file)) return 0;
  const std::string internal = ZFGETPATH(file);
  if (trim(internal).empty()) return -12;
  std::string failure;
  const bool registry = isRegistry(file);
  // The registry is not held for the backup's length: a table cannot move out
  // of its data set's database, and its copy is one read of it.
  int32_t result = registry ? 0 : ZFLOCATE(file);
  if (result == 0) {
    result = ZFVERIFYFILE(file, std::nullopt, 1, 0, 0, 1);
    if (result != 0) failure = "Pre-copy verify failed";
  }
  // The whole data set's copy is one consistent read, so the registry may stay
  // open (the start-up backup check holds it while it copies).
  if (result == 0 && !registry && ZFCLOSETIGHT(file) == 0) {
    result = GXDISPLAYERROR(file, "zfBackupFile: Cannot close file", kFileAlreadyOpen);
    failure = "Physical close file failed";
  }
  std::string copyName;
  if (result == 0) {
    const std::string target = ZFMAKEPATH(folder);
    const std::optional<std::string> host = hostPath(target);
    const int32_t setting = registry ? zf_glob.zfRegistryBackupGenerations : zf_glob.zfBackupGenerations;
    const auto generations = static_cast<int16_t>(setting & 0xFFFF);
    const std::string stem = std::filesystem::path(GXFILENAMEOF(ZFPHYSICALNAME(internal))).stem().string();
    std::error_code error;
    if (host) std::filesystem::create_directories(*host, error);
    const std::string name = host ? nextGeneration(*host, stem, generations) : stem + ".000";
    copyName = std::string(clip(target));
    if (!copyName.empty() && !copyName.ends_with('\\')) copyName += '\\';
    copyName += name;
    // The new generation takes the old one's place only once it is whole.
    result = host ? copyGeneration(file, internal, *host + "/" + name, copyName) : kPathNotFound;
    if (result != 0) failure = "Copy file failed to " + copyName;
  }
  if (result == 0) {
    const std::optional<std::string> host = hostPath(copyName);
    result = host ? checkDatabase(*host) : kPathNotFound;
    if (result != 0) {
      GXDISPLAYERROR(file, "zfBackupFile: " + copyName, result);
      failure = "Post-copy verify failed";
    }
  }
  if (result == 0) {
    result = zfBackupDone(file, ZFUNMAKEPATH(copyName, 0));
    if (result != 0) failure = "File backed-up marking failed";
  }
  if (result != 0 && !trim(failure).empty())
    zfBackupFail(file, fmt::format("{} [{}]", clip(failure), GXERROR(result)));
  return result;
}

int32_t zfBackupDone(int16_t file, std::string_view copyName) {
  return writeBackupRecord(file, "zfBackupDone", true, copyName);
}

int32_t zfBackupFail(int16_t file, std::string_view failure) {
  return writeBackupRecord(file, "zfBackupFail", false, failure);
}

int32_t zfBackupDate(int16_t file, std::string& path, int32_t& date, int32_t& clock, std::string& failure,
                     int32_t& failureDate, int32_t& failureClock) {
  path.clear();
  failure.clear();
  date = clock = failureDate = failureClock = 0;
  if (zf_glob.ZFREGISTRYPREVIOUSID != 0) return -13;
  if (const int32_t code = openRegistry(); code != 0) return code;
  zfr::Record& record = zfrLayer().record<zfr::Record>();
  const std::string label = ZFROOTLABEL(file);
  const uint8_t site = TRSITE();
  zfClearRecordThis(kRegistryFile, 0);
  record.Site = site;
  record.File = label;
  record.BackupDate = std::numeric_limits<int32_t>::max();
  zfSetKeyThis(kRegistryFile, zfr::SiteFileBackupDateKey);
  ZFPREVIOUSTHIS(kRegistryFile);
  if (const int32_t code = errorCode(); code != 0) {
    if (code != kNoMoreRecords) GXDISPLAYERROR(kRegistryFile, "zfBackupDate: Previous()", code);
    closeRegistry();
    return code;
  }
  if (record.Site == site && equalsFolded(record.File.clipped(), label)) {
    path = record.BackupPath.str();
    date = record.BackupDate;
    clock = record.BackupTime;
    failure = record.PreviousPath.str();
    failureDate = record.MoveDate;
    failureClock = record.MoveTime;
  }
  closeRegistry();
  return 0;
}

int32_t zfBackupDate(int16_t file) {
  std::string path, failure;
  int32_t date = 0, clock = 0, failureDate = 0, failureClock = 0;
  return zfBackupDate(file, path, date, clock, failure, failureDate, failureClock) == 0 ? date : 0;
}

}  // namespace corvane
