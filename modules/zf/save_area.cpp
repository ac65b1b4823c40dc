// The save area in the recover folder: a table's file put aside before
// destructive work and put back when the work fails, the removal of a table
// from the data set, and the restore of a table from a backup copy with its
// size check.
#include <filesystem>

#include <fmt/format.h>

#include "modules/gx/data/paths.h"
#include "modules/gx/ui_services/errors.h"
#include "modules/gx/ui_services/messages.h"
#include "modules/gx/ui_services/monitor.h"
#include "modules/zf/catalogue.h"
#include "modules/zf/glob.h"
#include "modules/zf/table_layer.h"
#include "modules/zf/thread_files.h"
#include "modules/zf/zf.h"
#include "runtime/core/text.h"
#include "runtime/store/store.h"

namespace corvane {
namespace {

constexpr int32_t kNoSaveableFile = -13;
constexpr int32_t kNoPath = -9;
constexpr int32_t kMonitorFailed = -12;
constexpr int32_t kSizeWarned = -1;
constexpr int32_t kMessageSeconds = 43000;  // the size warning waits half a day for the user
constexpr int64_t kSmallestSoundFile = 1024;  // a restored table smaller than this is suspect
constexpr double kSizeRatio = 0.95;

// A step of the caller's monitor, when the caller runs one.
void step(const std::string& text) {
  if (GXMONITORACTIVE()) GXMONITORSTEP(text);
}

// The saved copy of a table's data file: the recover folder and the data file's name.
std::string savedCopyName(std::string_view internalName) {
  return std::string(clip(zf_glob.ZFRECOVERPATH)) + GXFILENAMEOF(ZFPHYSICALNAME(internalName));
}

// The table and, when its data file has them, its header records.
std::vector<const TableInfo*> tablesOfFile(Connection& connection, const TableInfo& table, int16_t file) {
  std::vector<const TableInfo*> tables = {&table};
  const TableInfo& header = zfHeaderTable(file);
  if (connection.checkLayout(header) == kStoreOk) tables.push_back(&header);
  return tables;
}

}  // namespace

int32_t zfSaveFile(int16_t file, uint8_t deleteOriginal, std::string& workBuffer, std::string* physicalName,
                   std::string* savedName) {
  if (file == 0 || file == kHeaderFile || file == kAnonymousFile)
    return GXDISPLAYERROR(file, "zfSaveFile: This file cannot be saved.", kNoSaveableFile);
  workBuffer = ZFGETPATH(file);
  if (trim(workBuffer).empty()) return GXDISPLAYERROR(file, "zfSaveFile: No path available!", kNoPath);
  if (ZFCLOSETIGHT(file) == 0) return GXDISPLAYERROR(file, "zfSaveFile: Cannot physically close the file.", kFileAlreadyOpen);
  const std::string physical = ZFPHYSICALNAME(workBuffer);
  const std::string saved = savedCopyName(workBuffer);

  // The previous copy stays until the new one is whole (the store writes it
  // under a temporary name): a save that fails leaves the last good copy.
  step("Clearing save area " + saved);
  step("Saving " + std::string(clip(workBuffer)));
  Connection* connection = nullptr;
  const TableInfo* table = nullptr;
  std::string host;
  if (const int32_t code = zfPrepareCopy(file, ZFMAKEPATH(saved), connection, table, host); code != 0)
    return GXDISPLAYERROR(file, "zfSaveFile: " + saved, code);
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(host).parent_path(), ignored);
  const std::vector<const TableInfo*> tables = tablesOfFile(*connection, *table, file);
  int32_t code = exportTables(*connection, tables, host);
  // Pages that cannot be read through the store: the database and its log as
  // their bytes stand, for the repair to read.
  if (code == kDriverError) code = copyDatabaseRaw(*connection, host);
  if (code != 0) return GXDISPLAYERROR(file, "zfSaveFile: " + saved, code);

  if (physicalName != nullptr) *physicalName = physical;
  if (savedName != nullptr) *savedName = saved;
  if (deleteOriginal) {
    step("Deleting original " + std::string(clip(workBuffer)));
    if (const int32_t dropped = connection->dropTables(tables); dropped != 0)
      return GXDISPLAYERROR(file, "zfSaveFile: " + physical, dropped);
  }
  zfSetRecovering(file, 1);
  return 0;
}

int32_t zfRestoreFile(int16_t file) {
  if (!zfIsRecovering(file, 1)) return 0;
  const std::string internal = ZFGETPATH(file);
  if (trim(internal).empty()) return GXDISPLAYERROR(file, "zfRestoreFile: No path available!", kNoPath);
  if (!GXMONITORSTART("Restoring " + std::string(clip(internal)))) return kMonitorFailed;
  GXMONITORSTEP();
  const std::string saved = savedCopyName(internal);
  Connection* connection = nullptr;
  const TableInfo* table = nullptr;
  std::string host;
  int32_t code = zfPrepareCopy(file, ZFMAKEPATH(saved), connection, table, host);
  if (code == 0) {
    // The table and its header records as they were saved; a table the save
    // took out of the data set is made again.
    const TableInfo* tables[] = {table, &zfHeaderTable(file)};
    code = connection->importTables(tables, host);
  }
  GXMONITORSTOP();
  if (code != 0) return GXDISPLAYERROR(file, "zfRestoreFile: " + saved, code);
  zfClearRecovering(file, 1);
  return 0;
}

int32_t zfRemoveFile(int16_t file) {
  if (!GXMONITORSTART("Remove file " + ZFLABEL(file))) return kMonitorFailed;
  std::string internal;
  int32_t code = zfSaveFile(file, 1, internal);
  if (code == 0) zfMarkRecovered(file);
  GXMONITORSTOP();
  return code;
}

int32_t zfRestoreFromBackup(int16_t file, uint8_t noSave, uint8_t noRebuild, uint8_t noSizeCheck,
                            std::string_view backupName, uint8_t sizeChangeAccepted) {
  const std::string label = ZFLABEL(file);
  if (!GXMONITORSTART("Restore file " + label)) return kMonitorFailed;
  if (ZFEXISTS(file, std::nullopt, 1) != 1) {
    noSave = 1;
    noSizeCheck = 1;
  }
  int32_t result = 0;
  DIRQ before;
  if (!noSizeCheck) result = zfGetFileInfo(file, 0, before);
  // A restore into a missing table uses the table's registered name.
  std::string internal = ZFGETPATH(file);
  bool restorable = false;
  if (result == 0 && !noSave) {
    result = zfSaveFile(file, 1, internal);
    restorable = result == 0;
  }
  if (result == 0) {
    GXMONITORSTEP(fmt::format("Creating empty file: {} [{}]", label, clip(internal)));
    result = zfNewDataFile(file, internal);
  }
  if (result == 0) {
    GXMONITORSTEP(fmt::format("Copying backup file: {} [{}]", label, clip(backupName)));
    result = ZFCOPYIN(file, ZFMAKEPATH(backupName));
  }
  if (result == 0 && !noRebuild && ZFEXISTS(file) == 1) {
    GXMONITORSTEP("Rebuilding " + label);
    result = ZFREBUILDFILE(file);
  }
  if (result == 0) {
    zfMarkRecovered(file);
    restorable = false;
  }
  if (result == 0 && !noSizeCheck) result = zfCheckSize(file, before.SIZE, SizeCheck::Restore, sizeChangeAccepted);
  if (result != 0 && restorable) zfRestoreFile(file);
  GXMONITORSTOP();
  return result;
}

int32_t zfCheckSize(int16_t file, int64_t before, SizeCheck check, uint8_t accepted) {
  DIRQ now;
  if (const int32_t code = zfGetFileInfo(file, 0, now); code != 0) return code;
  const int64_t after = now.SIZE;
  const double newToOld = before > 0 ? static_cast<double>(after) / static_cast<double>(before) : 1.0;
  const double oldToNew = after > 0 ? static_cast<double>(before) / static_cast<double>(after) : 0.0;
  const bool restore = check == SizeCheck::Restore;
  // A restore warns of a change either way or of a table too small to be
  // real; a repair only of a loss.
  const bool warn = restore ? after < kSmallestSoundFile || newToOld < kSizeRatio || oldToNew < kSizeRatio
                            : before > 0 && newToOld < kSizeRatio;
  if (!warn) return 0;
  const std::string label = upper(ZFLABEL(file));
  if (restore)
    GXMESSAGE(fmt::format("The size of the {} file has changed from {} to {}.\n\nThis may indicate you have "
                          "restored a file that is too old. You should verify the file has been correctly "
                          "restored IMMEDIATELY.",
                          label, before, after),
              label + " size changed!", kMessageSeconds);
  else
    GXMESSAGE(fmt::format("The size of the {} file has shrunk from {} to {}.\n\nThis may indicate some records "
                          "have been lost during the repair process. You should verify the file has been "
                          "correctly repaired IMMEDIATELY. If you find the repair has lost records you will need "
                          "to restore to a backup.",
                          label, before, after),
              label + " truncated!", kMessageSeconds);
  return accepted ? 0 : kSizeWarned;
}

}  // namespace corvane
