// The zf module's object in the module list: the owner of the registry table,
// its start with the start-up check of the data files and the backup check,
// its runnable procedures, its part in an upgrade and the files of a new data set.
#include "modules/zf/glob.h"

#include <filesystem>
#include <fmt/format.h>

#include "modules/common/module.h"
#include "modules/common/module_list.h"
#include "modules/common/modules.h"
#include "modules/gx/data/paths.h"
#include "modules/gx/data_services/context_files.h"
#include "modules/gx/gx.h"
#include "modules/gx/ui_services/monitor.h"
#include "modules/tr/transactions.h"
#include "modules/zb/zb.h"
#include "modules/zf/table_layer.h"
#include "modules/zf/zf.h"
#include "modules/zx/glob.h"
#include "modules/zx/zx.h"
#include "runtime/core/error_codes.h"
#include "runtime/core/last_error.h"
#include "runtime/core/logical_type_numbers.h"
#include "runtime/core/text.h"
#include "runtime/store/store.h"

namespace corvane {

constinit ZfGlob zf_glob;

// The windows these procedures open come with the window model; until then
// they open nothing.
void zfChangeDataSet() {}
void zfChangeDataSetName() {}
void zfrView() {}

namespace {

constexpr uint8_t kBuildSite = 21;  // the site under which a data set is built
constexpr std::size_t kIsDuplicateParams = 6;

// The raw image of a value in a parameter slot, least significant byte first.
template <class T>
T rawValue(const std::string& slot) {
  T value{};
  for (std::size_t i = 0; i < sizeof(T) && i < slot.size(); ++i)
    value = static_cast<T>(value | (static_cast<T>(static_cast<uint8_t>(slot[i])) << (8 * i)));
  return value;
}

void isDuplicateProc(std::span<std::string> params) {
  const auto file = rawValue<int16_t>(params[1]);
  const auto key = static_cast<int16_t>(rawValue<uint32_t>(params[2]) & 0xFFFF);
  const int32_t recNo = ZFISDUPLICATE(file, key, rawValue<uint8_t>(params[3]), rawValue<uint8_t>(params[4]),
                                      rawValue<uint8_t>(params[5]));
  std::string image(4, '\0');
  for (std::size_t i = 0; i < 4; ++i) image[i] = static_cast<char>((static_cast<uint32_t>(recNo) >> (8 * i)) & 0xFF);
  params[0] = image;
}

constexpr int16_t kIsDuplicateTypes[] = {-kTypeRecNo, kTypeFileNo, kTypeKeyNo, kTypeFlag, kTypeFlag, kTypeFlag};

const RunEntry kRunTable[] = {
    {"zfChangeDataSet", "MENU", "Change Data Set", 'P', "Switch between LIVE and TRAINING data sets", {},
     [](std::span<std::string>) { zfChangeDataSet(); }},
    {"zfChangeDataSetName", "MENU", "Change Data Name", 'P', "Change data set name", {},
     [](std::span<std::string>) { zfChangeDataSetName(); }},
    {"zfrView", "MENU", "File Registry", 'P', "View the file registry and/or move a file", {},
     [](std::span<std::string>) { zfrView(); }},
    {"zfIsDuplicate", "FUNC", "", 'O', "-RecNo,+FileNo,+KeyNo,+Flag,+Flag,+Flag", kIsDuplicateTypes,
     isDuplicateProc},
};

// A registry record that belongs in no data set: its table is unknown, or it
// was written while a data set was being built.
bool isRedundant(const zfr::Record& record) {
  return ZFNUMBER(record.File.clipped()) == 0 || record.Site == kBuildSite;
}

// Removes the redundant registry records in one transaction: 0 or the code.
int32_t purgeRegistry() {
  if (!GXMONITORSTART("Purge redundant ZFR records")) return kErrorUnspecified;
  if (const int32_t code = ZFOPEN(kRegistryFile); code != 0) {
    GXMONITORSTOP();
    return code;
  }
  TRPREPARE("Purge redundant ZFR records");
  TRINCLUDE(kRegistryFile);
  TRBEGIN(0);
  zfr::Record& record = zfrLayer().record<zfr::Record>();
  int32_t failure = 0;
  if (TRABORTED() == 0) {
    zfClearRecordThis(kRegistryFile, 0);
    zfSetKeyThis(kRegistryFile, zfr::SiteStationFileKey);
    for (ZFNEXTTHIS(kRegistryFile); errorCode() == 0; ZFNEXTTHIS(kRegistryFile)) {
      if (GXMONITORSTEP() != 0) break;
      if (!isRedundant(record)) continue;
      zfDeleteThis(kRegistryFile);
      if (const int32_t code = errorCode(); code != 0) {
        failure = GXDISPLAYERROR(kRegistryFile, "zfUpgrade: Delete(zfr)", code);
        TRABORT(kRegistryFile, "zfUpgrade: Delete(zfr)", code);
        break;
      }
    }
  }
  const int32_t ended = TREND();
  ZFCLOSE(kRegistryFile);
  GXMONITORSTOP();
  return failure != 0 ? failure : ended;
}

// Whether a table's file at Name already holds records (or a table of another
// layout, whose records cannot be counted here).
bool holdsRecords(int16_t file, const std::string& name) {
  const TableInfo* table = zfTableInfo(file);
  const std::optional<std::string> registry = zfDataSetOfName(name);
  std::error_code error;
  if (table == nullptr || !registry || !std::filesystem::exists(*registry + ".sqlite", error)) return false;
  std::shared_ptr<DataSet> dataSet;
  ThreadStore* store = nullptr;
  if (zfStoreOfName(name, false, dataSet, store) != 0) return false;
  const int32_t layout = store->connection().checkLayout(*table);
  if (layout == kFileNotFound) return false;
  if (layout != 0) return true;
  Table handle(store->connection(), *table);
  int64_t records = 0;
  if (handle.open(OpenMode::ReadOnly) != 0) return true;
  handle.count(0, records);
  handle.close();
  return records > 0;
}

void stopProgram(std::string_view message) { zfFatalError(message); }

class ZfModule : public TableOwner {
 public:
  ZfModule() : TableOwner("zf", layers_, kRunTable) {}
  bool PREINIT() override { return zfPreInit(); }
  void POSTINIT() override { zfPostInit(); }
  void DEFAULTCHANGED(int16_t /*settingNo*/) override { zfDefaultChanged(); }

  // The start-up check of the data files runs before any module the file
  // system depends on starts; the backup check after all of them.
  bool START(bool go) override {
    if (!go || PreStartNo != 0) return go;
    const std::string myTitle = title();
    ZXUPDATESPLASH(myTitle + " - Pre-initialising...");
    if (!ZBVERSION(kReleaseMajor, kReleaseMinor, myTitle)) return false;
    if (!ZFMAININIT()) return false;
    PreStartNo = ++zx_glob.ZXSTARTCLOCK;
    bool result = true;
    const std::string_view chain = moduleStartChain(index());
    for (std::size_t pos = 0; pos + 2 <= chain.size(); pos += 3)
      result = moduleById(chain.substr(pos, 2)).START(result);
    if (result) {
      ZXUPDATESPLASH(myTitle + " - Post-initialising...");
      zfCheckBackups();
      PostStartNo = ++zx_glob.ZXSTARTCLOCK;
    }
    return result;
  }

  int32_t RUN(uint8_t opCode, std::string& procName, int16_t paramCount,
              std::optional<std::span<std::string>> params, std::string* kind) override {
    const std::size_t given = params ? std::min<std::size_t>(params->size(), std::max<int16_t>(paramCount, 0)) : 0;
    if (opCode == 3 && equalsFolded(clip(procName), "zfIsDuplicate") && given < kIsDuplicateParams)
      return GXDISPLAYERROR(0, fmt::format("zfRun:zfIsDuplicate: Needs 6 parameters. Given {}", paramCount),
                            kRunNotReady);
    return TableOwner::RUN(opCode, procName, paramCount, params, kind);
  }

  void SETVERSION(std::string& version, std::string& stamps, std::string& buildTime) override {
    TableOwner::SETVERSION(version, stamps, buildTime);
    version = "21.3.6 02/04/07";
  }

  void UPGRADE(uint8_t opCode, int16_t file, uint8_t& reply) override {
    if (opCode == 3) {
      if (file > 0 && isRedundant(zfrLayer().record<zfr::Record>())) reply = 3;
    } else if (opCode == 6) {
      if (purgeRegistry() != 0) reply = 1;
    }
  }

  // A new data set under the system folder's "data\". A folder that already
  // holds records is never built over: nothing is created and the program stops.
  void PREBOOT() override {
    const std::string folder = ZFPATH() + "\\";
    ZBSHOWSTATUS("Creating files...", "");
    std::vector<std::pair<int16_t, std::string>> tables;
    int16_t file = 0;
    std::string label;
    std::string description;
    while (ZBNEXTFILE(file, label, description)) {
      if (file == kHeaderFile) continue;
      const std::string name(clip(label));
      tables.emplace_back(file, folder + "data\\corvane" + name + "\\!" + name);
      if (holdsRecords(file, tables.back().second)) return stopProgram("Cannot create file: " + name);
    }
    if (const std::optional<std::string> host = hostPath(folder + "data")) {
      std::error_code error;
      std::filesystem::create_directories(*host, error);
    }
    for (const auto& [table, name] : tables) {
      ZBSHOWSTATUS("", "Creating file " + ZFLABEL(table));
      if (zfNewDataFile(table, name) != 0) return stopProgram("Cannot create file: " + ZFLABEL(table));
      ZBALLOWINTERRUPT();
    }
    ZBSHOWSTATUS("Set registry path...", "");
    const std::string registry = folder + "data\\corvanezfr";
    if (ZFSETREGISTRYPATH(registry) != 1) return stopProgram("Cannot set registry path: " + registry);
    GXPUTINI("Corvane", "Data", registry, zx_glob.ZXINIFILENAME);
    GXPUTINI("Corvane", "Training", folder + "training\\corvanezfr", zx_glob.ZXINIFILENAME);
  }

 private:
  TableLayer* const layers_[1] = {&zfrLayer()};
};

}  // namespace

Module& zfModule() {
  static ZfModule module;
  return module;
}

}  // namespace corvane
