// Facts about a table's data file and whole-table copies: whether its file
// exists and the table opens in it, the directory entry of its database or of
// any file, and copies of one table out to and in from a single-table file.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include <fmt/format.h>

#include "modules/gx/data/paths.h"
#include "modules/gx/ui_services/errors.h"
#include "modules/tr/transactions.h"
#include "modules/zf/table_layer.h"
#include "modules/zf/zf.h"
#include "runtime/core/calendar.h"
#include "runtime/core/last_error.h"
#include "runtime/core/text.h"
#include "runtime/store/store.h"

namespace corvane {
namespace {

constexpr uint8_t kExists = 1;
constexpr uint8_t kMissing = 2;
constexpr uint8_t kOtherLayout = 3;
constexpr uint8_t kReadOnlyBit = 1;

// The directory entry of a host file: name, last change in local time, bytes, read-only.
bool entryOf(const std::string& host, DIRQ& entry) {
  struct stat info {};
  if (::stat(host.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  entry.NAME = std::filesystem::path(host).filename().string();
  entry.SHORTNAME = entry.NAME;
  entry.SIZE = info.st_size;
  std::tm local{};
  const std::time_t changed = info.st_mtime;
  localtime_r(&changed, &local);
  entry.DATE = dateFromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  entry.TIME = clockFromParts(local.tm_hour, local.tm_min, local.tm_sec,
                              static_cast<int32_t>(info.st_mtim.tv_nsec / 10'000'000));
  entry.ATTRIB = ::access(host.c_str(), W_OK) == 0 ? 0 : kReadOnlyBit;
  return true;
}

// A connection of its own to a data set for one question, closed when it goes.
// While this thread holds the data set alone for maintenance (the recovery
// station at start-up), which refuses any other connection, the question goes
// through the thread's own connection.
struct Look {
  std::shared_ptr<DataSet> dataSet;
  std::unique_ptr<Connection> own;
  Connection* connection = nullptr;
  int32_t open(const std::string& registry) {
    if (const int32_t code = DataSet::open(registry, false, dataSet); code != kStoreOk) return code;
    const int32_t code = dataSet->connect(own);
    connection = own.get();
    if (code != kAccessDenied) return code;
    ThreadStore* store = existingThreadStore(dataSet->databasePath());
    if (store == nullptr || !store->connection().holdsMaintenance()) return code;
    connection = &store->connection();
    return kStoreOk;
  }
};

// The table a file id's data file holds: the table, or for the header table
// the table whose header is open.
const TableInfo* tableOfFile(int16_t file) {
  if (file != kHeaderFile) return zfTableInfo(file);
  const int16_t inner = zfFileIdOfName(zfHeaderName());
  return inner > 0 ? &zfHeaderTable(inner) : nullptr;
}

// The calling thread's connection to the data set the table is named in, and its declaration.
int32_t connectionFor(int16_t file, Connection*& connection, const TableInfo*& table) {
  if (trim(ZFGETNAME(file)).empty())
    if (const int32_t code = ZFLOCATE(file); code != 0) return code;
  table = zfTableInfo(file);
  if (table == nullptr) return kInvalidDeclaration;
  std::shared_ptr<DataSet> dataSet;
  ThreadStore* store = nullptr;
  if (const int32_t code = zfStoreOfName(ZFGETNAME(file), false, dataSet, store); code != kStoreOk) return code;
  connection = &store->connection();
  return 0;
}

}  // namespace

// Takes the table out of use and finds what a copy of it works with: the
// thread's connection, the declaration and the host path of the other file.
int32_t zfPrepareCopy(int16_t file, std::string_view other, Connection*& connection, const TableInfo*& table,
                    std::string& host) {
  if (ZFCLOSETIGHT(file) == 0) return kFileAlreadyOpen;
  if (const int32_t code = connectionFor(file, connection, table); code != 0) return code;
  const std::optional<std::string> path = hostPath(ZFPHYSICALNAME(other));
  if (!path) return kPathNotFound;
  host = *path;
  return 0;
}

uint8_t ZFEXISTS(int16_t file, std::optional<std::string_view> name, uint8_t quick, uint8_t quiet, uint8_t /*unused*/) {
  if (file == 0 || file == kAnonymousFile) return kMissing;
  if (!name && zfIsOpenAnywhere(file)) return kExists;
  TRWAIT(0);
  if (ZFCLOSETIGHT(file) == 0) {
    GXDISPLAYERROR(file, "zfExists: Cannot close file", kFileAlreadyOpen);
    return kOtherLayout;
  }
  ZFFORGETPATH(file, 0);
  const std::string tested = name && !trim(*name).empty() ? ZFINTERNALNAME(file, *name) : ZFGETOLDPATH(file);
  ZFPUTNAME(file, tested);
  const std::optional<std::string> registry = zfDataSetOfName(tested);
  std::error_code error;
  if (!registry || !std::filesystem::is_regular_file(*registry + ".sqlite", error)) return kMissing;
  if (quick) {
    // The database is there; it holds the table unless it answers that it does not.
    Look look;
    const TableInfo* table = zfTableInfo(file);
    if (table == nullptr || look.open(*registry) != kStoreOk) return kExists;
    return look.connection->checkLayout(*table) == kFileNotFound ? kMissing : kExists;
  }
  // The owner's own open, read only: an existence test sets no recovery marks
  // and stops nothing when the data set's lock file is missing.
  ZFOPENTHIS(file, 0x40);
  const int32_t code = errorCode();
  if (code == 0) {
    ZFCLOSETHIS(file);
    return kExists;
  }
  if (code == kFileNotFound) return kMissing;
  if (code == kInvalidDeclaration) return kOtherLayout;
  if (!quiet) GXDISPLAYERROR(file, "zfExists: [" + std::string(clip(tested)) + "]", code);
  return kMissing;
}

int32_t zfGetFileInfo(int16_t file, uint8_t useCurrentName, DIRQ& entry) {
  entry = DIRQ{};
  if (file == 0 || file == kAnonymousFile) return GXDISPLAYERROR(file, "zfGetFileInfo: No file ID given!", kErrorInternal);
  const std::string name(clip(file == kHeaderFile ? zfHeaderName() : useCurrentName ? ZFGETNAME(file) : ZFGETPATH(file)));
  if (trim(name).empty()) return GXDISPLAYERROR(file, "zfGetFileInfo: No path available!", kErrorInternal);
  const std::optional<std::string> registry = zfDataSetOfName(name);
  const std::string database = registry ? *registry + ".sqlite" : std::string();
  if (!registry || !entryOf(database, entry))
    return GXDISPLAYERROR(
        file, fmt::format("zfGetFileInfo: Path [{}] does not exist!", registry ? systemPath(database) : ZFPHYSICALNAME(name)),
        kFileNotFound);
  // Every table shares the database: its own pages are what a size check compares.
  Look look;
  if (const TableInfo* table = tableOfFile(file); table != nullptr && look.open(*registry) == kStoreOk) {
    const int64_t bytes = tableBytes(*look.connection, *table);
    if (bytes >= 0) entry.SIZE = bytes;
  }
  return 0;
}

int32_t ZFGETDOSINFO(std::string_view path, DIRQ& entry) {
  entry = DIRQ{};
  if (trim(path).empty()) return GXDISPLAYERROR(0, "zfGetDOSInfo: No path given!", kErrorRefused);
  const std::string physical = ZFPHYSICALNAME(path);
  const std::optional<std::string> host = hostPath(physical);
  if (!host || !entryOf(*host, entry))
    return GXDISPLAYERROR(0, fmt::format("zfGetDOSInfo: Path [{}] does not exist!", physical), kFileNotFound);
  return 0;
}

int32_t ZFCOPYOUT(int16_t file, std::string_view target) {
  const std::string report = "zfCopyOut: " + std::string(clip(target));
  Connection* connection = nullptr;
  const TableInfo* table = nullptr;
  std::string host;
  if (const int32_t code = zfPrepareCopy(file, target, connection, table, host); code != 0)
    return GXDISPLAYERROR(file, report, code);
  // The copy carries the table's header records when its data file has them.
  const TableInfo& header = zfHeaderTable(file);
  const TableInfo* both[] = {table, &header};
  const bool signed_ = connection->checkLayout(header) == kStoreOk;
  const int32_t code = exportTables(*connection, std::span<const TableInfo* const>(both, signed_ ? 2 : 1), host);
  return code == 0 ? 0 : GXDISPLAYERROR(file, report, code);
}

int32_t ZFCOPYIN(int16_t file, std::string_view source) {
  const std::string report = "zfCopyIn: " + std::string(clip(source));
  Connection* connection = nullptr;
  const TableInfo* table = nullptr;
  std::string host;
  if (const int32_t code = zfPrepareCopy(file, source, connection, table, host); code != 0)
    return GXDISPLAYERROR(file, report, code);
  // Only the table's records are replaced: its header records stay this data set's.
  const int32_t code = connection->importTable(*table, host);
  return code == 0 ? 0 : GXDISPLAYERROR(file, report, code);
}

}  // namespace corvane
