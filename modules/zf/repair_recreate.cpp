// Repairing a damaged table (its keys rebuilt when only they are wrong, else
// the repair command over its saved copy) and re-creating a table from the
// readable rows of its saved copy.
#include <filesystem>

#include <fmt/format.h>

#include "modules/bm/bm.h"
#include "modules/gx/data/paths.h"
#include "modules/gx/ui_services/errors.h"
#include "modules/gx/ui_services/monitor.h"
#include "modules/zf/glob.h"
#include "modules/zf/table_layer.h"
#include "modules/zf/thread_files.h"
#include "modules/zf/zf.h"
#include "runtime/core/command_line.h"
#include "runtime/core/text.h"
#include "runtime/store/store.h"

namespace corvane {
namespace {

constexpr int32_t kMonitorFailed = -12;
constexpr int32_t kRepairFailed = -12;
constexpr int32_t kIllegalFile = -13;
constexpr std::string_view kRegistryToken = "%registry%\\";

// A name as the repair command sees it from the registry folder: relative
// when the file lies inside that folder, else absolute.
std::string relativeToRegistry(std::string_view name) {
  std::string stored = ZFUNMAKEPATH(name, 1);
  if (stored.starts_with(kRegistryToken)) stored.erase(0, kRegistryToken.size());
  return stored;
}

std::string repairProgram() {
  if (const std::string folder(clip(commandSwitch("tpsfix="))); !trim(folder).empty()) return folder + "tpsfix";
  return ZFPATH() + "\\sys\\tpsfix";
}

// Takes the table's rows from the repaired single-table file at Repaired (a
// system path), with a fresh header record: 0, or -12 when the file holds no
// usable copy of the table.
int32_t takeRepaired(int16_t file, const std::string& repaired, const std::string& internal) {
  Connection* connection = nullptr;
  const TableInfo* table = nullptr;
  std::string host;
  if (const int32_t code = zfPrepareCopy(file, repaired, connection, table, host); code != 0) return code;
  // The damaged table goes first: its pages may not even bear being emptied.
  const TableInfo* damaged[] = {table};
  int32_t code = checkDatabase(host);
  if (code == kStoreOk) code = connection->dropTables(damaged);
  if (code == kStoreOk) code = connection->importTable(*table, host);
  std::error_code ignored;
  std::filesystem::remove(host, ignored);
  if (code != kStoreOk) return GXDISPLAYERROR(file, "zfRepairFile: TPSFIX failed!", kRepairFailed);
  return zfCreateSignature(file, 0, internal);
}

bool refusedForRecreate(int16_t file) {
  return file == 0 || file == kRegistryFile || file == kHeaderFile || file == kAnonymousFile ||
         file == zf_glob.ZFREGISTRYPREVIOUSID;
}

}  // namespace

int32_t ZFREPAIRFILE(int16_t file, uint8_t deleteOriginal, uint8_t shrinkAccepted, uint8_t noExample) {
  const std::string label = ZFLABEL(file);
  if (!GXMONITORSTART("Repair file " + label)) return kMonitorFailed;
  int32_t result = 0;
  // The store's own check first: keys alone are mended by building them again.
  {
    Connection* connection = nullptr;
    const TableInfo* table = nullptr;
    std::string host;
    if (zfPrepareCopy(file, zf_glob.ZFRECOVERPATH, connection, table, host) == 0) {
      if (const int32_t check = connection->checkTable(*table); check == kStoreOk || check == kKeysNeedRebuild) {
        GXMONITORSTEP("Rebuilding " + label);
        result = ZFREBUILDFILE(file);
        if (result == 0) zfMarkRecovered(file);
        GXMONITORSTOP();
        return result;
      }
    }
  }
  DIRQ before;
  result = zfGetFileInfo(file, 0, before);
  std::string internal, physical, saved;
  if (result == 0) result = zfSaveFile(file, deleteOriginal, internal, &physical, &saved);
  bool restorable = result == 0;
  if (result == 0) {
    GXMONITORSTEP("Recovering " + std::string(clip(internal)));
    const std::string fileName = GXFILENAMEOF(physical);
    const std::string damaged = ZFMAKEPATH(std::string(clip(zf_glob.ZFRECOVERPATH)) + fileName);
    const std::string repaired = ZFMAKEPATH(physical);
    const std::string example = ZFMAKEPATH(std::string(clip(zf_glob.ZFBOOTPATH)) + fileName);
    std::string command = fmt::format("\"{}\" {} {}", clip(repairProgram()), relativeToRegistry(damaged),
                                      relativeToRegistry(repaired));
    command += noExample ? " /A /H" : " /A /E:" + relativeToRegistry(example);
    // The command runs in the registry folder; this process's own current
    // folder stays as it is, since other threads go on working meanwhile.
    result = BMRUNCOMMAND(command, ZFMAKEPATH(kRegistryToken), 0, 0, 1);
    if (result == 0) result = takeRepaired(file, repaired, internal);
    // A repair after which the table still does not open has not repaired it.
    if (result == 0 && ZFEXISTS(file) != 1) result = GXDISPLAYERROR(file, "zfRepairFile: TPSFIX failed!", kRepairFailed);
    if (result == 0) {
      GXMONITORSTEP("Rebuilding " + label);
      result = ZFREBUILDFILE(file);
      if (result == 0) zfMarkRecovered(file);
    }
  }
  if (result == 0) {
    restorable = false;
    result = zfCheckSize(file, before.SIZE, SizeCheck::Repair, shrinkAccepted);
  }
  if (result != 0 && restorable) zfRestoreFile(file);
  GXMONITORSTOP();
  return result;
}

int32_t ZFRECREATEFILE(int16_t file) {
  if (refusedForRecreate(file)) return GXDISPLAYERROR(file, "zfRecreateFile: Illegal file given", kIllegalFile);
  const std::string label = ZFLABEL(file);
  if (!GXMONITORSTART("Recreate file " + label)) return kMonitorFailed;
  std::string internal, saved;
  int32_t result = zfSaveFile(file, 1, internal, nullptr, &saved);
  const bool restorable = result == 0;
  if (result == 0) {
    GXMONITORSTEP(fmt::format("Creating empty file: {} [{}]", label, clip(internal)));
    result = zfNewDataFile(file, internal);
  }
  if (result == 0) {
    Connection* connection = nullptr;
    const TableInfo* table = nullptr;
    std::string host;
    result = zfPrepareCopy(file, ZFMAKEPATH(saved), connection, table, host);
    // Every readable row of the saved copy, in file order, in one transaction.
    const RowStep step = [&](RowStage stage, int64_t done, int64_t total, int32_t code) -> int32_t {
      if (stage == RowStage::Read) return GXDISPLAYERROR(file, "zfRecreateFile: zuOldNextThis()", code);
      if (stage == RowStage::Write) return GXDISPLAYERROR(file, "zfRecreateFile: zfAppendThis()", code);
      return GXMONITORSTEP(fmt::format("{}:Record {} of {}", label, done, total)) != 0 ? kErrorUserInterrupt : 0;
    };
    if (result == 0) result = copyRows(*connection, *table, host, step);
  }
  if (result == 0 && GXMONITORSTEP(label + ":Building keys") != 0) result = kErrorUserInterrupt;
  if (result == 0) {
    GXMONITORSTEP("Rebuilding " + label);
    result = ZFREBUILDFILE(file);
  }
  if (result == 0) zfMarkRecovered(file);
  if (result != 0 && restorable) zfRestoreFile(file);
  GXMONITORSTOP();
  return result;
}

int32_t zfResetTableName(int16_t /*file*/) {
  // The repair command writes the table under its own name, and an older
  // layout is converted when its table is opened: nothing is left to rename.
  return 0;
}

}  // namespace corvane
