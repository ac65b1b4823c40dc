// Whole data sets: one data set copied over another (one consistent state,
// written beside the target, checked, and only then put in its place), and
// the clearing of registry records by site, station and file.
#include <filesystem>

#include <fmt/format.h>

#include "modules/gx/data/paths.h"
#include "modules/gx/ui_services/errors.h"
#include "modules/gx/ui_services/monitor.h"
#include "modules/tr/transactions.h"
#include "modules/zf/glob.h"
#include "modules/zf/table_layer.h"
#include "modules/zf/zf.h"
#include "runtime/core/last_error.h"
#include "runtime/core/text.h"
#include "runtime/store/store.h"

namespace corvane {
namespace {

// The log-in and event log and the sessions of a copy start empty, as in a new data set.
constexpr std::string_view kFreshTables[] = {"asl", "asw"};

std::optional<std::string> registryHost(std::string_view registryPath) {
  return hostPath(ZFMAKEPATH(GXSETEXTENSION(clip(registryPath), "")));
}

// Verifies every declared table that the source data set holds, as the copy will read it.
int32_t verifySources(std::string_view source, const std::string& host) {
  std::shared_ptr<DataSet> dataSet;
  std::unique_ptr<Connection> connection;
  if (const int32_t code = DataSet::open(host, false, dataSet); code != kStoreOk) return code;
  if (const int32_t code = dataSet->connect(connection); code != kStoreOk) return code;
  std::vector<int16_t> held;
  for (int16_t file = 1; file <= kLastTable; ++file) {
    const TableInfo* table = file == kHeaderFile ? nullptr : zfTableInfo(file);
    if (table != nullptr && connection->checkLayout(*table) != kFileNotFound) held.push_back(file);
  }
  connection.reset();
  for (const int16_t file : held) {
    if (GXMONITORSTEP("Verify file integrity") != 0) return kErrorUserInterrupt;
    const std::string name = ZFGETPATH(file, std::string(source));
    if (const int32_t code = ZFVERIFYFILE(file, name, 1, 0, 0, 0); code != 0) return code;
  }
  return 0;
}

int32_t copyInto(const std::string& sourceHost, const std::string& copy) {
  std::shared_ptr<DataSet> dataSet;
  std::unique_ptr<Connection> connection;
  if (const int32_t code = DataSet::open(sourceHost, false, dataSet); code != kStoreOk) return code;
  if (const int32_t code = dataSet->connect(connection); code != kStoreOk) return code;
  return copyDatabase(*connection, copy);
}

}  // namespace

int32_t zfCopyDataSet(uint8_t verifyOnly, std::string_view source, std::string_view target) {
  if (!GXMONITORSTART("Copy data set")) return kErrorUnspecified;
  const std::optional<std::string> targetHost = registryHost(target);
  const std::optional<std::string> sourceHost = registryHost(source);
  int32_t result = targetHost ? 0 : GXDISPLAYERROR(0, "zfCopyDataSet: No target [" + std::string(target) + "]", kPathNotFound);
  if (result == 0 && !verifyOnly) {
    // Written beside the target and put in its place only once it is whole and
    // sound: a copy that fails or is cut short leaves the target as it was.
    const std::string copy = *targetHost + ".sqlite-copy";
    if (!sourceHost) result = GXDISPLAYERROR(0, "zfCopyDataSet: No source [" + std::string(source) + "]", kPathNotFound);
    if (result == 0) result = verifySources(source, *sourceHost);
    if (result == 0 && GXMONITORSTEP("Copy files") != 0) result = kErrorUserInterrupt;
    if (result == 0 && (result = copyInto(*sourceHost, copy)) != 0)
      GXDISPLAYERROR(0, "zfCopyDataSet: Copy [" + std::string(source) + "]", result);
    if (result == 0) {
      const std::optional<std::string> boot = hostPath(std::string(clip(zf_glob.ZFBOOTPATH)) + "corvanezfr");
      result = refillTables(copy, kFreshTables, boot ? *boot + ".sqlite" : std::string());
    }
    if (result == 0 && GXMONITORSTEP("Verify copies") != 0) result = kErrorUserInterrupt;
    if (result == 0 && (result = checkDatabase(copy)) != 0)
      GXDISPLAYERROR(0, "zfCopyDataSet: Verify copy [" + std::string(target) + "]", result);
    // This thread's own connection to the target would refuse the replacement.
    if (result == 0) zfLeaveDataSet(*targetHost);
    if (result == 0 && (result = replaceDatabase(*targetHost, copy)) != 0)
      GXDISPLAYERROR(0, "zfCopyDataSet: Replace [" + std::string(target) + "]", result);
    std::error_code ignored;
    std::filesystem::remove(copy, ignored);
  } else if (result == 0) {
    if (GXMONITORSTEP("Verify copies") != 0) result = kErrorUserInterrupt;
    if (result == 0 && (result = checkDatabase(*targetHost + ".sqlite")) != 0)
      GXDISPLAYERROR(0, "zfCopyDataSet: Verify [" + std::string(target) + "]", result);
  }
  GXMONITORSTOP();
  return result;
}

int32_t ZFCLEARREGISTRY(std::optional<uint8_t> site, std::optional<std::string_view> station, int16_t file) {
  if (!GXMONITORSTART("Clear registry")) return kErrorUnspecified;
  const std::string wantedStation = station ? std::string(clip(*station)) : std::string();
  const std::string label = file != 0 ? ZFROOTLABEL(file) : std::string();
  TRPREPARE("Clear registy");
  TRINCLUDE(kRegistryFile);
  TRBEGIN(0);
  zfr::Record& record = zfrLayer().record<zfr::Record>();
  if (TRABORTED() == 0) {
    zfClearRecordThis(kRegistryFile, 0);
    record.Site = site.value_or(0);
    record.Station = wantedStation;
    record.File = label;
    zfSetKeyThis(kRegistryFile, zfr::SiteStationFileKey);
  }
  while (TRABORTED() == 0) {
    ZFNEXTTHIS(kRegistryFile);
    if (errorCode() != 0) break;
    const bool otherStation = !wantedStation.empty() && !equalsFolded(record.Station.clipped(), wantedStation);
    const bool otherFile = !label.empty() && !equalsFolded(record.File.clipped(), label);
    // Within one site the records lie in station and file order: reading stops where the wanted ones end.
    if (site && (record.Site != *site || otherStation || (!wantedStation.empty() && otherFile))) break;
    if (GXMONITORSTEP() != 0) break;
    if (otherStation || otherFile) continue;
    zfDeleteThis(kRegistryFile);
    if (const int32_t code = errorCode(); code != 0) {
      GXDISPLAYERROR(kRegistryFile, "zfClearRegistry: Delete(zfr)", code);
      break;
    }
  }
  const int32_t result = TREND();
  GXMONITORSTOP();
  return result;
}

}  // namespace corvane
