// Header records: the header table beside each table in the same database
// (the table's label and "V", the layout of zbs) with its records 1 and 2,
// which say whose the data is; creating tables' data files and their headers,
// and opening, reading and writing a header, one header open in the process.
#include <thread>

#include <fmt/format.h>

#include "modules/gx/ui_services/errors.h"
#include "modules/tr/tr.h"
#include "modules/zb/zb.h"
#include "modules/zf/glob.h"
#include "modules/zf/table_layer.h"
#include "modules/zf/zf.h"
#include "runtime/core/calendar.h"
#include "runtime/core/last_error.h"
#include "runtime/core/text.h"
#include "runtime/store/store.h"

namespace corvane {
namespace {

constexpr int32_t kWrongThread = -3;
constexpr int32_t kWrongFile = -15;
// A header table's own number in the store: its open mode and file lock lie
// on lock bytes apart from every table's.
constexpr int16_t kHeaderNumberBase = 300;
constexpr int16_t kVersionMajor = 21;
constexpr int16_t kVersionMinor = 3;
constexpr std::string_view kBuildSite = "Corvane development";

// One header table declaration per table, made once: the layout of zbs under
// the name "<label>V".
struct HeaderTables {
  std::array<std::array<char, 4>, kLastTable + 1> names{};
  std::array<TableInfo, kLastTable + 1> tables{};
  HeaderTables() {
    for (int16_t file = 1; file <= kLastTable; ++file) {
      const std::string label = ZFROOTLABEL(file);
      auto& name = names[static_cast<std::size_t>(file)];
      std::copy_n(label.begin(), std::min<std::size_t>(label.size(), 3), name.begin());
      name[3] = 'V';
      tables[static_cast<std::size_t>(file)] =
          TableInfo{std::string_view(name.data(), 4), static_cast<int16_t>(kHeaderNumberBase + file), "zb",
                    zbs::table.description, zbs::layout, zbs::table.details};
    }
  }
};

// The header open of the process: at most one, by one thread, for one file.
struct HeaderOpen {
  std::thread::id owner;
  int16_t file = 0;
  int16_t count = 0;
  std::string name;  // the header table's internal name
  std::shared_ptr<DataSet> dataSet;
  ThreadTable* table = nullptr;
};
HeaderOpen& headerOpen() {
  static HeaderOpen open;
  return open;
}

bool isTable(int16_t file) { return file >= 1 && file <= kLastTable; }

// A name of the data file whatever table part it has, made the internal name of File's table.
std::string tableNameIn(int16_t file, std::string_view name) {
  const std::string_view data = name.substr(0, name.find("\\!"));
  return std::string(clip(data)) + "\\!" + ZFROOTLABEL(file);
}

std::optional<std::string_view> given(std::optional<std::string_view> name) {
  return name && !trim(*name).empty() ? name : std::nullopt;
}

void fillDefaults(zbs::Record& record, int16_t file, int32_t recNo) {
  record.RecNo = recNo;
  record.ActiveSet = file == kRegistryFile ? 1 : 0;
  record.FileName = ZFROOTLABEL(file);
  record.BuildSite = kBuildSite;
  record.BuildDate = today();
  record.BuildTime = clockNow();
  record.VersionMajor = kVersionMajor;
  record.VersionMinor = kVersionMinor;
  record.VersionDate = dateFromParts(2007, 4, 2);
}

// The header table of a data file and the calling thread's handle of it.
int32_t headerHandle(int16_t file, std::string_view dataName, bool create, std::shared_ptr<DataSet>& dataSet,
                     ThreadTable*& out, Connection** connection = nullptr) {
  ThreadStore* store = nullptr;
  if (const int32_t code = zfStoreOfName(dataName, create, dataSet, store); code != kStoreOk) return code;
  out = &store->table(zfHeaderTable(file));
  if (connection != nullptr) *connection = &store->connection();
  return kStoreOk;
}

// Reads the header records in file order until the one numbered RecNo, at most two.
int32_t findRecord(Table& handle, const RecordRef& record, int32_t recNo) {
  handle.setKey(0, record);
  int32_t code = handle.next(record);
  if (code == kStoreOk && record.as<zbs::Record>().RecNo != recNo) code = handle.next(record);
  if (code == kStoreOk && record.as<zbs::Record>().RecNo != recNo) code = kDriverError;
  return code;
}

}  // namespace

const TableInfo& zfHeaderTable(int16_t file) {
  static const HeaderTables headers;
  return headers.tables[static_cast<std::size_t>(isTable(file) ? file : kHeaderFile)];
}

uint8_t zfSetPath(int16_t /*file*/, std::string_view /*reason*/) { return 0; }

std::string zfHeaderName() { return headerOpen().count > 0 ? headerOpen().name : std::string(); }

int32_t zfCreateDataFile(int16_t file, std::string_view name) {
  if (file <= 0 || file == kHeaderFile || file >= kAnonymousFile)
    return GXDISPLAYERROR(file, fmt::format("zfCreateDataFile: Illegal file ID given [{}]", file), kErrorInternal);
  // Emptying needs the table alone: this thread's idle handle goes first.
  if (ZFCLOSETIGHT(file) == 0) return GXDISPLAYERROR(file, "zfCreateDataFile: Cannot close file", kFileAlreadyOpen);
  const std::string internal = tableNameIn(file, name);
  ZFPUTNAME(file, internal);
  zfCacheTrim(file, 0, 0);
  ZFOPENTHIS(file, 0x12);
  const int32_t code = errorCode();
  if (code == 0) {
    zfEmptyThis(file);
    const int32_t emptied = errorCode();
    ZFCLOSETHIS(file);
    if (emptied != 0)
      return GXDISPLAYERROR(file, fmt::format("zfCreateDataFile: zfEmptyThis() [{}]", clip(internal)), emptied);
    return 0;
  }
  if (code == kFileNotFound) {
    zfCreateThis(file);
    if (const int32_t created = errorCode(); created != 0)
      return GXDISPLAYERROR(file, fmt::format("zfCreateDataFile: zfCreateThis() [{}]", clip(internal)), created);
    return 0;
  }
  return GXDISPLAYERROR(file, fmt::format("zfCreateDataFile: zfOpenThis() [{}]", clip(internal)), code);
}

int32_t zfNewDataFile(int16_t file, std::string_view name) {
  if (const int32_t code = zfCreateDataFile(file, name); code != 0) return code;
  return zfCreateSignature(file, 1, name);
}

int32_t zfCreateSignature(int16_t file, uint8_t rewrite, std::string_view name) {
  if (file == kHeaderFile) return GXDISPLAYERROR(file, "zfCreateSignature: Attempt to sign a signature!", kErrorInternal);
  if (!isTable(file)) return GXDISPLAYERROR(file, fmt::format("zfCreateSignature: Illegal file ID given [{}]", file), kErrorInternal);
  const std::string dataName = tableNameIn(file, name);
  std::shared_ptr<DataSet> dataSet;
  ThreadTable* header = nullptr;
  Connection* connection = nullptr;
  int32_t code = headerHandle(file, dataName, true, dataSet, header, &connection);
  if (code != kStoreOk) return GXDISPLAYERROR(file, "zfCreateSignature: Open(zbs,12h)", code);
  Table& handle = header->handle();
  if (handle.isOpen()) handle.close();
  code = handle.open(OpenMode::Exclusive);
  if (code == kFileNotFound) {
    code = connection->createTable(handle.info());
    if (code != kStoreOk) return GXDISPLAYERROR(file, "zfCreateSignature: Create(zbs)", code);
  } else if (code == kStoreOk) {
    handle.close();
  }
  if (code = handle.open(OpenMode::Exclusive); code != kStoreOk)
    return GXDISPLAYERROR(file, "zfCreateSignature: Open(zbs,12h)", code);
  const RecordRef record = header->record();
  zbs::Record& buffer = record.as<zbs::Record>();
  // The records there are read first: an added record would come up again in the same pass.
  int64_t present = 0;
  handle.count(0, present);
  handle.setKey(0, record);
  for (int32_t n = 1; n <= 2; ++n) {
    if (n > present || handle.next(record) != kStoreOk) {
      record.clear();
      fillDefaults(buffer, file, n);
      if (code = handle.add(record); code != kStoreOk) {
        handle.close();
        return GXDISPLAYERROR(file, "zfCreateSignature: Add(zbs)", code);
      }
    } else if (rewrite) {
      // The move data stay as the last move left them.
      fillDefaults(buffer, file, n);
      if (code = handle.put(record); code != kStoreOk) {
        handle.close();
        return GXDISPLAYERROR(file, "zfCreateSignature: Put(zbs)", code);
      }
    }
  }
  handle.close();
  return 0;
}

int32_t ZFOPENSIGNATURE(int16_t file, std::optional<std::string_view> name) {
  HeaderOpen& open = headerOpen();
  const std::thread::id self = std::this_thread::get_id();
  if (open.count > 0 && open.owner != self) return GXDISPLAYERROR(file, "zfOpenSignature:", kWrongThread);
  if (open.count > 0 && open.file != file)
    return GXDISPLAYERROR(file, "zfOpenSignature: Already open on " + ZFLABEL(open.file), kWrongFile);
  if (open.count > 0) {
    ++open.count;
    return 0;
  }
  if ((TRSITE() == 255 || TRSTATION() == "DontKnow") && !TRSETSITESTATION())
    return GXDISPLAYERROR(file, "zfOpenSignature: Site and/or Station are not set", kErrorRefused);
  const std::string_view registry = trim(zf_glob.ZFREGISTRYPATH);
  if ((registry.empty() || registry == "NoRegistrySet") && zfSetRegistry() != 0) return kErrorUserInterrupt;
  const bool registered = !given(name);
  for (;;) {
    const std::string dataName = registered ? ZFGETPATH(file) : ZFINTERNALNAME(file, *name);
    const std::string headerName = zfSignatureName(dataName);
    if (registered) ZFRECOVERSET(file, 1, 0);
    std::shared_ptr<DataSet> dataSet;
    ThreadTable* header = nullptr;
    int32_t code = dataName.empty() ? kFileNotFound : headerHandle(file, dataName, false, dataSet, header);
    if (code == kStoreOk) code = header->handle().isOpen() ? kStoreOk : header->handle().open(OpenMode::Shared);
    if (registered) ZFRECOVERCLEAR(file, 0, 0);
    if (code == kStoreOk) {
      open = HeaderOpen{self, file, 1, headerName, std::move(dataSet), header};
      return 0;
    }
    // Only a caller that named no file is offered to correct the registered path.
    const bool offer = isTable(file) && file != kRegistryFile && TRACTIVE(0) == 0 && !name.has_value();
    if (offer && (code == kPathNotFound || code == kFileNotFound)) {
      if (zfSetPath(file, code == kPathNotFound ? "registered path doesn't exist" : "file not at registered location"))
        continue;
      return code;
    }
    return GXDISPLAYERROR(file, "zfOpenSignature: Cannot open signature\n[" + headerName + "]", code);
  }
}

void ZFCLOSESIGNATURE(int16_t file) {
  HeaderOpen& open = headerOpen();
  if (open.count < 1 || open.owner != std::this_thread::get_id() || open.file != file) {
    GXDISPLAYERROR(file, "zfCloseSignature called out of context!!", kErrorInternal);
    return;
  }
  if (--open.count > 0) return;
  if (open.table != nullptr && open.table->handle().isOpen()) open.table->handle().close();
  open = HeaderOpen{};
}

int32_t ZFLOADSIGNATURE(int16_t file, zbs::Record& header, int32_t recNo, std::optional<std::string_view> name) {
  name = given(name);
  for (;;) {
    if (const int32_t code = ZFOPENSIGNATURE(file, name); code != 0) return code;
    const int32_t expected = recNo != 0 ? recNo : ZBACTIVESET;
    ThreadTable& table = *headerOpen().table;
    const RecordRef record = table.record();
    const int32_t code = findRecord(table.handle(), record, expected);
    // The registry, an older layout and a transaction never wait for the user.
    const bool offer = TRACTIVE(0) == 0 && file != kRegistryFile && file > 0;
    if (code != kStoreOk) {
      GXDISPLAYERROR(file, fmt::format("zfLoadSignature: Get({})", expected), code);
      ZFCLOSESIGNATURE(file);
      if (offer && zfSetPath(file, "Error:" + GXERROR(code))) continue;
      return code;
    }
    const zbs::Record& found = record.as<zbs::Record>();
    if (!equalsFolded(found.FileName.clipped(), ZFROOTLABEL(file))) {
      const int32_t reported =
          GXDISPLAYERROR(file, "zfLoadSignature: Found " + std::string(found.FileName.clipped()), kWrongFile);
      ZFCLOSESIGNATURE(file);
      if (offer && zfSetPath(file, "wrong file at registered location")) continue;
      return reported;
    }
    header = found;
    ZFCLOSESIGNATURE(file);
    return 0;
  }
}

int32_t ZFWRITESIGNATURE(int16_t file, const zbs::Record& header, std::optional<std::string_view> name) {
  if (const int32_t code = ZFOPENSIGNATURE(file, name); code != 0) return code;
  ThreadTable& table = *headerOpen().table;
  Table& handle = table.handle();
  const RecordRef record = table.record();
  const int32_t wanted = header.RecNo;
  const auto finish = [&](int32_t result) {
    ZFCLOSESIGNATURE(file);
    return result;
  };
  handle.setKey(0, record);
  handle.watch();
  if (const int32_t code = handle.next(record); code != kStoreOk)
    return finish(GXDISPLAYERROR(file, "zfWriteSignature: Next(1)", code));
  if (record.as<zbs::Record>().RecNo != wanted) {
    handle.watch();
    if (const int32_t code = handle.next(record); code != kStoreOk)
      return finish(GXDISPLAYERROR(file, "zfWriteSignature: Next(2)", code));
    if (record.as<zbs::Record>().RecNo != wanted)
      return finish(GXDISPLAYERROR(file, "zfWriteSignature: Signature record missing!", kNoMoreRecords));
  }
  record.as<zbs::Record>() = header;
  if (const int32_t code = handle.put(record); code != kStoreOk)
    return finish(GXDISPLAYERROR(file, fmt::format("zfWriteSignature: Put({})", wanted), code));
  return finish(0);
}

}  // namespace corvane
