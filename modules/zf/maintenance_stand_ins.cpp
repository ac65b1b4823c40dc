// Stand-ins for the save area, the backups and the repair of a table's file,
// with the least each caller needs: the registry's backup is a copy of the
// whole data set, the bookkeeping of backups lives in memory for the process,
// a repair or re-creation rebuilds the table's keys, and nothing is removed or
// restored from a backup.
#include <filesystem>
#include <map>
#include <mutex>

#include <fmt/format.h>

#include "modules/gx/data/paths.h"
#include "modules/gx/gx.h"
#include "modules/zf/glob.h"
#include "modules/zf/table_layer.h"
#include "modules/zf/zf.h"
#include "runtime/core/calendar.h"
#include "runtime/core/command_line.h"
#include "runtime/core/error_codes.h"
#include "runtime/core/text.h"
#include "runtime/store/store.h"

namespace corvane {

namespace {

struct BackupEntry {
  std::string path;
  int32_t date = 0;
  int32_t time = 0;
};
struct Backups {
  std::mutex mutex;
  std::map<int16_t, BackupEntry> latest;
};
Backups& backups() {
  static Backups state;
  return state;
}

}  // namespace

int32_t zfRestoreFile(int16_t /*file*/) { return 0; }  // nothing is saved yet, so nothing to put back

int32_t zfRemoveFile(int16_t file) {
  return GXDISPLAYERROR(file, "zfRemoveFile: Cannot remove " + upper(ZFLABEL(file)), kErrorUnspecified);
}

int32_t zfRestoreFromBackup(int16_t file, uint8_t /*noSave*/, uint8_t /*noRebuild*/, uint8_t /*noSizeCheck*/,
                            std::string_view backup, uint8_t /*sizeChangeAccepted*/) {
  return GXDISPLAYERROR(file, "zfRestoreFromBackup: Cannot restore from " + std::string(clip(backup)),
                        kErrorUnspecified);
}

int32_t ZFREPAIRFILE(int16_t file, uint8_t /*deleteOriginal*/, uint8_t /*shrinkAccepted*/, uint8_t /*noExample*/) {
  return ZFREBUILDFILE(file);
}

int32_t ZFRECREATEFILE(int16_t file) { return ZFREBUILDFILE(file); }

std::string zfBackupFolder() {
  const std::string given = commandSwitch("backup=");
  if (!trim(given).empty()) return std::string(clip(given));
  if (!trim(zf_glob.zfBackupPath).empty()) return std::string(clip(zf_glob.zfBackupPath));
  return "%registry%\\backup\\";
}

// The registry's backup is the whole data set in one consistent copy, in the
// next free generation corvanezfr.001, .002, ...; other tables are not copied.
int32_t zfBackupFile(int16_t file, std::string_view folder) {
  if (file != kRegistryFile) return kErrorUnspecified;
  std::string stored(clip(ZFMAKEPATH(folder)));
  if (!stored.empty() && stored.back() != '\\') stored += '\\';
  const std::optional<std::string> host = hostPath(stored);
  std::error_code error;
  if (!host || !std::filesystem::is_directory(*host, error)) return kPathNotFound;
  std::shared_ptr<DataSet> dataSet;
  ThreadStore* store = nullptr;
  if (const int32_t code = zfStoreOfName(zfRegistryName(kRegistryFile, 0, 1), false, dataSet, store); code != 0)
    return code;
  std::string name;
  for (int generation = 1; generation < 1000; ++generation) {
    name = fmt::format("corvanezfr.{:03}", generation);
    if (!std::filesystem::exists(*host + "/" + name, error)) break;
  }
  if (const int32_t code = copyDatabase(store->connection(), *host + "/" + name); code != 0) return code;
  return zfBackupDone(kRegistryFile, stored + name);
}

int32_t zfBackupDone(int16_t file, std::string_view copy) {
  Backups& all = backups();
  const std::lock_guard lock(all.mutex);
  all.latest[file] = BackupEntry{std::string(copy), today(), clockNow()};
  return 0;
}

int32_t zfBackupDate(int16_t file) {
  Backups& all = backups();
  const std::lock_guard lock(all.mutex);
  const auto found = all.latest.find(file);
  return found == all.latest.end() ? 0 : found->second.date;
}

int32_t zfBackupDate(int16_t file, std::string& path, int32_t& date, int32_t& time, std::string& failure,
                     int32_t& failDate, int32_t& failTime) {
  failure.clear();
  failDate = failTime = 0;
  Backups& all = backups();
  const std::lock_guard lock(all.mutex);
  const auto found = all.latest.find(file);
  if (found == all.latest.end()) {
    path.clear();
    date = time = 0;
    return kNoMoreRecords;
  }
  path = found->second.path;
  date = found->second.date;
  time = found->second.time;
  return 0;
}

}  // namespace corvane
