// The generic table layer: each thread's instance of a table (record buffer,
// pro-forma, file-context stack, store handle), the 32 file operations on the
// thread's store handle, positions, the record-identity hooks and the older
// layout's operations.
#include "modules/zf/table_layer.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include <fmt/format.h>

#include "modules/gx/data/paths.h"
#include "modules/zf/zf.h"
#include "runtime/core/last_error.h"
#include "runtime/core/text.h"
#include "runtime/store/store.h"
#include "runtime/threads/threads.h"

namespace corvane {
namespace {

// A streamed connection waits this long for the data set before it gives 32.
constexpr int kStreamWaitMs = 30000;
// The data set's registry file; every other table lies in the same folder.
constexpr std::string_view kRegistryFileName = "corvanezfr";

// One DataSet object per database in the process: its change counter is how
// read-ahead sees another thread's write at once. The map is touched only when
// a thread first reaches a data set, from threads that may not hold the run lock.
int32_t sharedDataSet(const std::string& registry, bool create, std::shared_ptr<DataSet>& out) {
  static std::mutex mutex;
  static std::map<std::string, std::weak_ptr<DataSet>> dataSets;
  const std::lock_guard lock(mutex);
  if ((out = dataSets[registry].lock())) return kStoreOk;
  const int32_t code = DataSet::open(registry, create, out);
  if (code == kStoreOk) dataSets[registry] = out;
  return code;
}

// The host registry path of the data set a physical name lies in: the data file
// is the part before "\!"; the registry itself, or the registry file in its
// folder. Tables kept outside the data set's folder come with the physical open.
std::optional<std::string> dataSetOf(std::string_view name) {
  name = trim(name);
  if (const std::size_t inner = name.find("\\!"); inner != std::string_view::npos) name = name.substr(0, inner);
  if (name.empty()) return std::nullopt;
  const std::optional<std::string> host = hostPath(name);
  if (!host) return std::nullopt;
  const std::filesystem::path file(*host);
  if (file.filename() == kRegistryFileName) return *host;
  return (file.parent_path() / kRegistryFileName).string();
}

// The data set a physical name lies in, and the calling thread's side of it.
int32_t linkFor(std::string_view name, bool create, std::shared_ptr<DataSet>& dataSet, ThreadStore*& out) {
  const std::optional<std::string> registry = dataSetOf(name);
  if (!registry) return kFileNotFound;
  if (const int32_t code = sharedDataSet(*registry, create, dataSet); code != kStoreOk) return code;
  return threadStore(dataSet, out);
}

OpenMode openModeOf(uint8_t mode) {
  if ((mode & 0xF0) == 0x10) return OpenMode::Exclusive;
  if ((mode & 0x0F) == 0) return OpenMode::ReadOnly;
  return OpenMode::Shared;
}

// A new record's name that would duplicate another's: "NEW:" and four digits.
constexpr std::string_view kNewName = "NEW:";

// The number of a "NEW:" name ("NEW:0012" gives 12); 0 for any other name.
int32_t newNumberOf(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (!text.starts_with(kNewName)) return 0;
  int32_t value = 0;
  for (const char c : text.substr(kNewName.size())) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Whether a field holds a link to another record: moving it to another value
// would point the record at another donor.
bool isLinkField(const TableInfo& table, std::string_view field) {
  for (const Relation& relation : table.details.relations)
    if (relation.field == field) return true;
  return false;
}

constexpr std::string_view kOpNames[] = {
    "",          "Open",       "Lock",      "Close",      "Create",      "Watch",          "Add",
    "Put",       "Delete",     "Hold",      "Next",       "Previous",    "Get0",           "Pack",
    "SetPhysical", "SetKey",   "Empty",     "Append",     "Unlock",      "GetKey",         "LocateKey",
    "RecordSize", "Records",   "DuplicateCheck", "ClearRecord", "MakeRecord", "Stream",   "Flush",
    "Build",     "NoMemo",     "KeyKind",   "Logout",     "Skip"};

// Each layer made has a place of its own in every thread's instances, never
// reused, so that a layer made later at a dropped layer's address starts blank.
std::size_t nextInstanceSlot() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

}  // namespace

// One saved file context: the thread's state of the table, its buffers and,
// once mode 1 asked for it, the key position.
struct StackEntry {
  ZfThredEntry state;
  std::vector<std::byte> record;
  std::vector<std::byte> memos;
  std::vector<std::byte> proforma;
  std::string position;
};

struct TableLayer::Instance {
  std::vector<std::byte> record;
  std::vector<std::byte> memos;
  std::vector<std::byte> proforma;
  std::vector<std::byte> proformaMemos;
  std::vector<std::byte> oldRecord;  // the older layout's record
  std::shared_ptr<DataSet> dataSet;  // of the open table, whose handle is the thread store's
  int16_t logout = -1;     // the transaction the table is enrolled in
  std::vector<StackEntry> stack;
};

std::optional<std::string> zfDataSetOfName(std::string_view name) { return dataSetOf(name); }

int32_t zfStoreOfName(std::string_view name, bool create, std::shared_ptr<DataSet>& dataSet, ThreadStore*& out) {
  return linkFor(name, create, dataSet, out);
}

void zfLeaveDataSet(const std::string& registry) {
  std::shared_ptr<DataSet> dataSet;
  if (sharedDataSet(registry, false, dataSet) == kStoreOk) leaveThreadStore(*dataSet);
}

const TableInfo* zfTableInfo(int16_t file) {
  const auto* owner = dynamic_cast<const TableOwner*>(ownerOf(file));
  const TableLayer* layer = owner != nullptr ? owner->layerOf(file) : nullptr;
  return layer != nullptr ? &layer->table() : nullptr;
}

TableLayer::TableLayer(const TableInfo& table, LayerTraits traits)
    : table_(&table),
      traits_(traits),
      recNoIndex_(table.fieldIndex("RecNo")),
      dopeIndex_(table.fieldIndex("WriteDope")),
      writerIndex_(table.fieldIndex("WriteSite")),
      slotSize_(table.recordSize() + table.layout.memoSize),
      instanceSlot_(nextInstanceSlot()) {}
TableLayer::~TableLayer() = default;

// The layer's block in a thread's context: its instance of each table, and the
// connections it has put into streamed writing (Stream and Flush act once per
// connection, whichever table sends them).
struct TableLayer::LayerThread {
  std::vector<std::unique_ptr<Instance>> tables;  // by the layer's instance slot
  std::set<const Connection*> streaming;
};

TableLayer::Instance& TableLayer::mine() const {
  std::vector<std::unique_ptr<Instance>>& tables = threadBlock<LayerThread>().tables;
  if (instanceSlot_ >= tables.size()) tables.resize(instanceSlot_ + 1);
  std::unique_ptr<Instance>& slot = tables[instanceSlot_];
  if (!slot) {
    slot = std::make_unique<Instance>();
    const auto blank = [&](std::vector<std::byte>& record, std::vector<std::byte>& memos) {
      record.assign(table_->recordSize(), std::byte{0});
      memos.assign(table_->layout.memoSize, std::byte{0});
      RecordRef(*table_, record.data(), memos.data()).clear();
    };
    blank(slot->record, slot->memos);
    blank(slot->proforma, slot->proformaMemos);
    slot->oldRecord = slot->record;
  }
  return *slot;
}

// The thread's open handle of the table; nullptr when it holds none.
Table* TableLayer::handleOf(Instance& state, ThreadStore** storeOut) const {
  ThreadStore* store = nullptr;
  if (!state.dataSet || threadStore(state.dataSet, store) != kStoreOk) return nullptr;
  if (storeOut != nullptr) *storeOut = store;
  ThreadTable* table = store->table(fileNo());
  return table != nullptr && table->handle().isOpen() ? &table->handle() : nullptr;
}

Connection* TableLayer::connection() const {
  ThreadStore* store = nullptr;
  return handleOf(mine(), &store) != nullptr ? &store->connection() : nullptr;
}

int32_t TableLayer::anyOutsideKey(int key, bool& any) const {
  any = false;
  Table* handle = handleOf(mine());
  return handle != nullptr ? handle->anyOutside(key, any) : kFileNotOpen;
}

bool TableLayer::lockedElsewhere() const {
  const Table* handle = handleOf(mine());
  return handle != nullptr && handle->lockedElsewhere();
}

RecordRef TableLayer::buffer() const {
  Instance& state = mine();
  return RecordRef(*table_, state.record.data(), state.memos.data());
}

RecordRef TableLayer::proforma() const {
  Instance& state = mine();
  return RecordRef(*table_, state.proforma.data(), state.proformaMemos.data());
}

// ---- File operations

int32_t TableLayer::openFile(Instance& state, uint8_t mode) {
  std::shared_ptr<DataSet> dataSet;
  ThreadStore* store = nullptr;
  if (const int32_t code = linkFor(name_, false, dataSet, store); code != kStoreOk) return code;
  Table& handle = store->table(*table_).handle();
  if (handle.isOpen()) return kFileAlreadyOpen;
  const int32_t code = handle.open(openModeOf(mode));
  if (code == kStoreOk) state.dataSet = std::move(dataSet);
  return code;
}

int32_t TableLayer::createFile() {
  std::shared_ptr<DataSet> dataSet;
  ThreadStore* store = nullptr;
  if (const int32_t code = linkFor(name_, true, dataSet, store); code != kStoreOk) return code;
  return store->connection().createTable(*table_);
}

int32_t TableLayer::streaming(Connection& connection, bool start) {
  std::set<const Connection*>& streamed = threadBlock<LayerThread>().streaming;
  if (streamed.contains(&connection) == start) return kStoreOk;
  const int32_t code = start ? connection.stream(kStreamWaitMs) : connection.endStream();
  if (code != kStoreOk) return code;
  if (start) streamed.insert(&connection);
  else streamed.erase(&connection);
  return code;
}

// Whether adding the buffer would duplicate another record in the key (0: in
// any unique key); the record last read is not counted unless Get0 forgot it.
int32_t TableLayer::duplicateIn(Table& handle, int key) {
  return handle.duplicateCheck(key, buffer()) == kDuplicateKey ? 1 : 0;
}

// Numbers the last component of each numbered key one past the highest record
// with the same leading components; moves the last component of any other
// unique key (but the record number's) that the buffer would duplicate to the
// next free value: a number one past the highest, a name "NEW:0001" onwards,
// one past the "NEW:" name before "NEW:9999" among the records with the same
// leading components, cut to the field's width. A link is left as it is: the
// write then reports the duplicate.
int32_t TableLayer::makeRecord(Instance& state, Table& handle) {
  handle.forgetCurrent();  // every stored record counts, the one last read too
  const RecordRef record = buffer();
  std::vector<std::byte> probe;
  for (int k = 1; k <= table_->keyCount(); ++k) {
    const KeyInfo& key = table_->key(k);
    const FieldInfo& last = table_->fields()[static_cast<std::size_t>(key.parts().back())];
    if (last.name == "RecNo" || !(key.numbered() || key.kind == 3)) continue;
    if (!key.numbered() && isLinkField(*table_, last.name)) continue;
    if ((!key.numbered() || traits_.numberWhenTaken) && duplicateIn(handle, k) == 0) continue;
    std::byte* at = record.at(last);
    probe = state.record;
    const RecordRef found(*table_, probe.data());
    if (last.storage == Storage::Text) {
      const std::string top = fmt::format("{:<{}}", "NEW:9999", last.size).substr(0, last.size);
      std::memcpy(found.at(last), top.data(), last.size);
      handle.setKey(k, found);
      handle.noMemo();
      bool sameGroup = handle.previous(found) == kStoreOk;
      for (std::size_t part = 0; sameGroup && part + 1 < key.parts().size(); ++part) {
        const FieldInfo& leading = table_->fields()[static_cast<std::size_t>(key.parts()[part])];
        const auto bytes = [&](const RecordRef& r) {
          return std::string_view(reinterpret_cast<const char*>(r.at(leading)), leading.size);
        };
        sameGroup = key.caseBlind() && leading.storage == Storage::Text ? equalsFolded(bytes(found), bytes(record))
                                                                         : bytes(found) == bytes(record);
      }
      const int32_t next =
          sameGroup ? newNumberOf({reinterpret_cast<const char*>(found.at(last)), last.size}) + 1 : 1;
      const std::string name = fmt::format("{}{:04d}", kNewName, next);
      std::memset(at, ' ', last.size);
      std::memcpy(at, name.data(), std::min<std::size_t>(name.size(), last.size));
    } else {
      const int leading = static_cast<int>(key.parts().size()) - 1;
      int64_t value = 0;
      if (handle.lastInRange(k, leading, record, found) == kStoreOk) {
        std::memcpy(&value, found.at(last), last.size);
        if (last.storage == Storage::Short) value = static_cast<int16_t>(value);
        if (last.storage == Storage::Long) value = static_cast<int32_t>(value);
      }
      const int64_t next = value + 1;
      std::memcpy(at, &next, last.size);
    }
  }
  handle.forgetCurrent();
  return kStoreOk;
}

int32_t TableLayer::fileDo(int16_t op, int16_t arg) {
  Instance& state = mine();
  const RecordRef record = buffer();
  const bool isKey = arg >= 1 && arg <= table_->keyCount();
  switch (op) {
    case kOpRecordSize: return static_cast<int32_t>(table_->recordSize());
    case kOpKeyKind: return isKey ? table_->key(arg).kind : 0;
    case kOpClearRecord:
      record.clear(arg != 0);
      return 0;
    case kOpLogout:
      state.logout = arg;
      return 0;
    case kOpOpen:
      setErrorCode(openFile(state, static_cast<uint8_t>(arg)));
      return 0;
    case kOpCreate:
      setErrorCode(createFile());
      return 0;
    case kOpHold:
    case kOpPack:
      return 0;  // sent by nobody
    default:
      break;
  }
  ThreadStore* store = nullptr;
  Table* open = handleOf(state, &store);
  if (open == nullptr) {
    setErrorCode(kFileNotOpen);
    return op == kOpDuplicateCheck ? 1 : 0;
  }
  Table& handle = *open;
  Connection& connection = store->connection();
  int32_t code = kStoreOk;
  int32_t result = 0;
  switch (op) {
    case kOpLock: code = handle.lock(arg); break;
    case kOpUnlock: code = handle.unlock(); break;
    case kOpClose:
      code = handle.close();
      streaming(connection, false);
      state.dataSet.reset();
      break;
    case kOpWatch: handle.watch(); break;
    case kOpAdd: code = handle.add(record); break;
    case kOpPut: code = handle.put(record); break;
    case kOpDelete: code = handle.remove(); break;
    case kOpNext: code = handle.next(record); break;
    case kOpPrevious: code = handle.previous(record); break;
    case kOpGet0: handle.forgetCurrent(); break;
    case kOpSetPhysical: code = handle.setKey(0, record); break;
    case kOpSetKey:
      if (isKey) code = handle.setKey(arg, record);
      break;
    case kOpEmpty: code = handle.empty(); break;
    case kOpAppend: code = handle.append(record); break;
    case kOpGetKey:
      if (isKey) code = handle.get(arg, record);
      break;
    case kOpLocateKey:
      if (isKey) code = handle.locate(arg);
      break;
    case kOpRecords: {
      int64_t records = 0;
      code = handle.count(isKey ? arg : 0, records);
      result = static_cast<int32_t>(records);
      break;
    }
    case kOpDuplicateCheck: result = duplicateIn(handle, isKey ? arg : 0); break;
    case kOpMakeRecord: code = makeRecord(state, handle); break;
    case kOpStream: code = streaming(connection, true); break;
    case kOpFlush: code = streaming(connection, false); break;
    case kOpBuild:
      if (arg == 0 || isKey) code = connection.reindexTable(*table_, arg);
      break;
    case kOpNoMemo: handle.noMemo(); break;
    case kOpSkip: code = handle.skip(arg); break;
    default: return 0;
  }
  setErrorCode(code);
  return result;
}

// ---- Positions

std::string TableLayer::position(int16_t key) {
  Instance& state = mine();
  Table* handle = handleOf(state);
  if (handle == nullptr) return {};
  return handle->position(key >= 1 && key <= table_->keyCount() ? key : 0);
}

void TableLayer::reget(int16_t key, std::string_view position) {
  Instance& state = mine();
  if (key < 0 || key > table_->keyCount()) return;
  Table* handle = handleOf(state);
  if (handle == nullptr) return setErrorCode(kFileNotOpen);
  setErrorCode(handle->reget(key, position, buffer()));
}

void TableLayer::reset(int16_t key, std::string_view position) {
  Instance& state = mine();
  if (key < 0 || key > table_->keyCount()) return;
  Table* handle = handleOf(state);
  if (handle == nullptr) return setErrorCode(kFileNotOpen);
  setErrorCode(handle->reset(key, position));
}

// ---- Record identity

void TableLayer::putWriteMark(std::string_view mark, uint8_t site) {
  const int dope = dopeIndex_;
  const int writer = writerIndex_;
  if (!traits_.writeMark || dope < 0 || writer < 0) return;
  const RecordRef record = buffer();
  const FieldInfo& field = table_->fields()[static_cast<std::size_t>(dope)];
  std::memset(record.at(field), ' ', field.size);
  std::memcpy(record.at(field), mark.data(), std::min<std::size_t>(mark.size(), field.size));
  std::memcpy(record.at(table_->fields()[static_cast<std::size_t>(writer)]), &site, 1);
}

void TableLayer::getWriteMark(std::string& mark, uint8_t& site) {
  const int dope = dopeIndex_;
  const int writer = writerIndex_;
  if (!traits_.writeMark || dope < 0 || writer < 0) {
    site = 0;
    return;
  }
  const RecordRef record = buffer();
  const FieldInfo& field = table_->fields()[static_cast<std::size_t>(dope)];
  const std::string_view bytes(reinterpret_cast<const char*>(record.at(field)), field.size);
  const std::size_t length = mark.size();
  mark = bytes.substr(0, std::min(length, bytes.size()));
  mark.resize(length, ' ');
  std::memcpy(&site, record.at(table_->fields()[static_cast<std::size_t>(writer)]), 1);
}

void TableLayer::putRecNo(int32_t recNo) {
  const int index = recNoIndex_;
  if (index >= 0) std::memcpy(buffer().at(table_->fields()[static_cast<std::size_t>(index)]), &recNo, sizeof recNo);
}

int32_t TableLayer::getRecNo() const {
  const int index = recNoIndex_;
  int32_t recNo = 0;
  if (index >= 0) std::memcpy(&recNo, buffer().at(table_->fields()[static_cast<std::size_t>(index)]), sizeof recNo);
  return recNo;
}

void TableLayer::putName(std::string_view name) { name_ = std::string(name.substr(0, kNameSize)); }

std::string TableLayer::getName() const {
  std::string name = name_;
  name.resize(kNameSize, ' ');
  return name;
}

// The data set is one database: a table's file is never renamed on its own.
void TableLayer::rename(std::string_view /*newName*/) { setErrorCode(kStoreOk); }

// "TCF" answers the data set's lock file, "TCF=" accepts it; the build
// switches are accepted: the store always rebuilds whole indexes.
std::string TableLayer::send(std::string_view command) {
  command = trim(command);
  if (equalsFolded(command, "TCF")) {
    std::shared_ptr<DataSet> dataSet;
    ThreadStore* store = nullptr;
    const int32_t code = linkFor(name_, false, dataSet, store);
    setErrorCode(code);
    return code == kStoreOk ? systemPath(dataSet->lockPath()) : std::string();
  }
  if (equalsFolded(command.substr(0, 4), "TCF=") || equalsFolded(command, "FULLBUILD=on") ||
      equalsFolded(command, "FULLBUILD=off"))
    setErrorCode(kStoreOk);
  return {};
}

std::string TableLayer::recordName(uint8_t prefix) const {
  return table_->details.recordName ? table_->details.recordName(buffer(), prefix) : std::string("!");
}

// ---- File-context stack

int32_t TableLayer::push(uint8_t mode) {
  Instance& state = mine();
  if (mode == 1) {
    if (state.stack.empty()) return kStackEmpty;
    // The position in the key of the scan the top entry interrupted, once.
    StackEntry& top = state.stack.back();
    if (top.state.LASTKEYSEQUENCE <= 0) return 0;
    Table* handle = handleOf(state);
    top.position = handle ? handle->position(top.state.LASTKEYSEQUENCE) : "";
    top.state.LASTKEYSEQUENCE = static_cast<int16_t>(-top.state.LASTKEYSEQUENCE);
    return 0;
  }
  state.stack.push_back({zfThred(fileNo()), state.record, state.memos, state.proforma, {}});
  return 0;
}

int32_t TableLayer::pop(uint8_t mode) {
  Instance& state = mine();
  if (state.stack.empty()) return kStackEmpty;
  StackEntry entry = std::move(state.stack.back());
  state.stack.pop_back();
  ZfThredEntry& thred = zfThred(fileNo());
  thred = entry.state;
  // Copied into the buffers in place: callers hold references to the record.
  state.record.assign(entry.record.begin(), entry.record.end());
  state.memos.assign(entry.memos.begin(), entry.memos.end());
  state.proforma = std::move(entry.proforma);
  // A level without a scan of its own keeps the saved position for the level
  // below it, whose scan it belongs to.
  if (mode == 0 && !entry.position.empty() && thred.KEYSEQUENCE == 0) {
    if (!state.stack.empty()) {
      StackEntry& below = state.stack.back();
      below.position = std::move(entry.position);
      below.state.LASTKEYSEQUENCE = thred.LASTKEYSEQUENCE;
    }
    entry.position.clear();
  }
  Table* open = mode == 0 ? handleOf(state) : nullptr;
  if (open == nullptr) return 0;
  Table& handle = *open;
  if (!entry.position.empty()) {
    // Reading the saved record again puts the sequence just past it; the
    // buffer keeps what the stack saved.
    std::vector<std::byte> probe(state.record);
    if (const int32_t code = handle.reget(thred.KEYSEQUENCE, entry.position, RecordRef(*table_, probe.data()));
        code != kStoreOk)
      return code;
  }
  if (thred.WATCHACTIVE && recNoIndex_ >= 0) {
    handle.watch();
    if (thred.NOMEMOACTIVE) handle.noMemo();
    // A record gone meanwhile (or a new one never stored) stays as saved, unwatched.
    const int32_t code = handle.get(1, buffer());
    if (code != kRecordNotFound) return code;
    thred.WATCHACTIVE = 0;
  }
  return 0;
}

// ---- Older layout: operations that make no sense on an old file stop the program

int32_t TableLayer::oldFileDo(int16_t op, int16_t /*arg*/) {
  switch (op) {
    case kOpLock: case kOpSetKey: case kOpEmpty: case kOpAppend: case kOpUnlock: case kOpGetKey:
    case kOpLocateKey: case kOpDuplicateCheck: case kOpClearRecord: case kOpMakeRecord: case kOpStream:
    case kOpFlush:
      stopProgram(fmt::format("{}OldFileDo: {} attempted", table_->label, kOpNames[static_cast<std::size_t>(op)]));
    case kOpRecordSize: return static_cast<int32_t>(table_->recordSize());
    default: break;
  }
  // The older-layout copy is a file of its own, which the store reads once it
  // opens single-table files; until then it is never open.
  if ((op >= kOpOpen && op <= kOpSetPhysical) || op == kOpRecords || op == kOpBuild)
    setErrorCode(op == kOpOpen ? kFileNotFound : kFileNotOpen);
  return 0;
}

std::string TableLayer::oldSend(std::string_view /*command*/) { return {}; }

void TableLayer::copyRecord(uint8_t op) {
  Instance& state = mine();
  if (op == 1 || op == 2 || op == 4) state.record = state.oldRecord;
  if (op == 3) state.oldRecord = state.record;
}

// ---- Record parts: part n > 0 carries memo n, padded as the memo is (text
// with blanks, bytes with zeros).
bool TableLayer::nextPart(std::string& part, std::string& value) const {
  const auto parts = table_->details.eventParts;
  std::size_t next = 0;
  if (!clip(part).empty()) {
    const auto at = std::find_if(parts.begin(), parts.end(), [&](const RecordPart& p) { return p.name == clip(part); });
    next = at == parts.end() ? parts.size() : static_cast<std::size_t>(at - parts.begin()) + 1;
  }
  if (next >= parts.size()) return false;
  const RecordRef record = buffer();
  part = parts[next].name;
  if (next == 0 || next > table_->memos().size()) {
    value.assign(reinterpret_cast<const char*>(record.record()), table_->recordSize());
  } else {
    const FieldInfo& memo = table_->memos()[next - 1];
    value.assign(reinterpret_cast<const char*>(record.at(memo)), memo.size);
  }
  return true;
}

void TableLayer::putPart(std::string_view part, std::string_view value) const {
  const auto parts = table_->details.eventParts;
  const auto at = std::find_if(parts.begin(), parts.end(), [&](const RecordPart& p) { return p.name == clip(part); });
  if (at == parts.end()) return;
  const std::size_t index = static_cast<std::size_t>(at - parts.begin());
  const RecordRef record = buffer();
  if (index == 0 || index > table_->memos().size()) {
    std::memcpy(record.record(), value.data(), std::min<std::size_t>(value.size(), table_->recordSize()));
    return;
  }
  const FieldInfo& memo = table_->memos()[index - 1];
  const std::size_t used = std::min<std::size_t>(value.size(), memo.size);
  std::memcpy(record.at(memo), value.data(), used);
  std::memset(record.at(memo) + used, memo.storage == Storage::Bytes ? 0 : ' ', memo.size - used);
}

}  // namespace corvane
