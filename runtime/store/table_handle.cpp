// One thread's handle on one table: open modes, reads by key and pointer,
// key-ordered steps by a ladder of index seeks with read-ahead, positions,
// counts and writes with the change counter.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstring>

#include <fmt/format.h>

#include "runtime/store/lock_file.h"
#include "runtime/store/schema.h"
#include "runtime/store/store.h"

namespace corvane {
namespace {

// Rows read ahead per seek: a page of a list in one seek, few enough that a
// single step stays cheap.
constexpr int kReadAhead = 64;
constexpr std::size_t kPointerBytes = 4;
// Another process's commit is looked for (PRAGMA data_version, which costs a
// read transaction) at most this often while steps are served from read-ahead;
// this process's own changes are seen at once through the data set's counter.
constexpr auto kRecheckInterval = std::chrono::milliseconds(1);

// Resets a statement when the call is done: no read transaction stays open
// between calls.
class Resetting {
 public:
  explicit Resetting(sqlite3_stmt* statement) : statement_(statement) {}
  ~Resetting() {
    if (statement_ != nullptr) {
      sqlite3_reset(statement_);
      sqlite3_clear_bindings(statement_);
    }
  }
  Resetting(const Resetting&) = delete;
  Resetting& operator=(const Resetting&) = delete;

 private:
  sqlite3_stmt* statement_;
};

// One seek of the ladder: Equal leading components equal to the anchor's, then
// (compare) the next component beyond the anchor's, or (pointer) the record
// pointer beyond it.
struct Level {
  int equal = 0;
  bool compare = false;
  bool pointer = false;
  bool inclusive = false;
};

}  // namespace

struct Table::Anchor {
  std::vector<std::byte> image;
  int64_t pointer = 0;
  KeyBound bound = KeyBound::AtValues;
};

Table::Table(Connection& connection, const TableInfo& table)
    : connection_(&connection), table_(&table), anchor_(std::make_unique<Anchor>()) {}

Table::~Table() {
  if (open_) close();
}

int32_t Table::open(OpenMode mode) {
  if (open_) return kFileAlreadyOpen;
  if (const int32_t code = connection_->checkLayout(*table_); code != kStoreOk) return code;
  const int fd = ::open(connection_->dataSet().lockPath().c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return kAccessDenied;
  const LockKind kind = mode == OpenMode::Exclusive ? LockKind::Write : LockKind::Read;
  if (!lockByte(fd, tableLockByte(table_->fileNo), kind)) {
    ::close(fd);
    return kAccessDenied;
  }
  lockFd_ = fd;
  mode_ = mode;
  open_ = true;
  key_ = 0;
  *anchor_ = Anchor{};
  current_ = 0;
  dropReadAhead();
  return kStoreOk;
}

int32_t Table::close() {
  if (!open_) return kFileNotOpen;
  ::close(lockFd_);
  lockFd_ = -1;
  open_ = false;
  current_ = 0;
  dropReadAhead();
  return kStoreOk;
}

int32_t Table::checkOpen(bool writing) const {
  if (!open_) return kFileNotOpen;
  if (writing && mode_ == OpenMode::ReadOnly) return kAccessDenied;
  return kStoreOk;
}

int32_t Table::readRow(sqlite3_stmt* statement, Row& row) const {
  row.pointer = sqlite3_column_int64(statement, 0);
  row.version = sqlite3_column_int64(statement, 1);
  row.image.resize(table_->recordSize());
  store::schemaOf(*table_).readRecord(statement, 2, row.image.data());
  return kStoreOk;
}

int32_t Table::readMemos(int64_t pointer, const RecordRef& record) {
  const store::TableSchema& schema = store::schemaOf(*table_);
  if (table_->memos().empty()) return kStoreOk;
  sqlite3_stmt* statement =
      connection_->prepared(fmt::format("SELECT {} FROM {} WHERE _ptr = ?", schema.memoList(), schema.name()));
  if (statement == nullptr) return connection_->lastCode();
  const Resetting reset(statement);
  sqlite3_bind_int64(statement, 1, pointer);
  const int rc = sqlite3_step(statement);
  if (rc == SQLITE_DONE) return kRecordNotFound;
  if (rc != SQLITE_ROW) return connection_->mapError(rc);
  schema.readMemos(statement, 0, record.memos());
  return kStoreOk;
}

// Makes Row the current record and copies it (with its memos unless they are
// not wanted) into Record; consumes the read options.
int32_t Table::takeRow(const Row& row, const RecordRef* record) {
  const bool wantMemos = !noMemoArmed_;
  watched_ = watchArmed_ || connection_->inTransaction();
  watchArmed_ = noMemoArmed_ = false;
  current_ = row.pointer;
  currentVersion_ = row.version;
  currentImage_ = row.image;
  if (record == nullptr) return kStoreOk;
  std::memcpy(record->record(), row.image.data(), row.image.size());
  if (wantMemos && record->memos() != nullptr) return readMemos(row.pointer, *record);
  return kStoreOk;
}

void Table::anchorAt(const Row& row, KeyBound bound) {
  anchor_->image = row.image;
  anchor_->pointer = row.pointer;
  anchor_->bound = bound;
}

void Table::anchorAtCurrent(int key, KeyBound bound) {
  key_ = key;
  anchor_->image = currentImage_;
  anchor_->pointer = current_;
  anchor_->bound = bound;
  dropReadAhead();
}

int32_t Table::get(int key, const RecordRef& record) {
  if (const int32_t code = checkOpen(false); code != kStoreOk) return code;
  if (key < 1 || key > table_->keyCount()) return kInvalidDeclaration;
  const store::TableSchema& schema = store::schemaOf(*table_);
  const KeyInfo& info = table_->key(key);
  std::string where = schema.keyCondition(key).empty() ? "1" : schema.keyCondition(key);
  for (int c = 0; c < info.componentCount; ++c) where += fmt::format(" AND {} = ?", schema.keyColumn(key, c));
  sqlite3_stmt* statement = connection_->prepared(
      fmt::format("SELECT {} FROM {} WHERE {} ORDER BY _ptr LIMIT 1", schema.selectList(), schema.name(), where));
  return readOne(statement, record, [&] {
    for (int c = 0; c < info.componentCount; ++c) schema.bindComponent(statement, c + 1, key, c, record.record());
  });
}

int32_t Table::getByPointer(int64_t pointer, const RecordRef& record) {
  if (const int32_t code = checkOpen(false); code != kStoreOk) return code;
  const store::TableSchema& schema = store::schemaOf(*table_);
  sqlite3_stmt* statement =
      connection_->prepared(fmt::format("SELECT {} FROM {} WHERE _ptr = ?", schema.selectList(), schema.name()));
  return readOne(statement, record, [&] { sqlite3_bind_int64(statement, 1, pointer); });
}

// Runs a statement that selects at most one record and makes it the current one.
int32_t Table::readOne(sqlite3_stmt* statement, const RecordRef& record, const std::function<void()>& bind) {
  if (statement == nullptr) return connection_->lastCode();
  Row row;
  {
    const Resetting reset(statement);
    bind();
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) return kRecordNotFound;
    if (rc != SQLITE_ROW) return connection_->mapError(rc);
    readRow(statement, row);
  }
  return takeRow(row, &record);
}

int32_t Table::setKey(int key, const RecordRef& values, bool exclusive) {
  if (const int32_t code = checkOpen(false); code != kStoreOk) return code;
  if (key < 0 || key > table_->keyCount()) return kInvalidDeclaration;
  key_ = key;
  anchor_->image.assign(values.record(), values.record() + table_->recordSize());
  anchor_->pointer = 0;
  anchor_->bound = exclusive ? KeyBound::BeyondValues : KeyBound::AtValues;
  dropReadAhead();
  return kStoreOk;
}

int32_t Table::locate(int key) {
  if (const int32_t code = checkOpen(false); code != kStoreOk) return code;
  if (key < 0 || key > table_->keyCount()) return kInvalidDeclaration;
  if (current_ == 0) return kNoMoreRecords;
  anchorAtCurrent(key, KeyBound::At);
  return kStoreOk;
}

int32_t Table::next(const RecordRef& record) { return step(true, &record); }
int32_t Table::previous(const RecordRef& record) { return step(false, &record); }

int32_t Table::skip(int count) {
  for (int i = 0; i < std::abs(count); ++i)
    if (const int32_t code = step(count > 0, nullptr); code != kStoreOk) return code;
  return kStoreOk;
}

// Whether the rows read ahead still show the data set as it is.
bool Table::readAheadCurrent() {
  if (readAheadSerial_ != connection_->writeSerial() || readAheadChanges_ != connection_->dataSet().changes())
    return false;
  const auto now = std::chrono::steady_clock::now();
  if (now - readAheadChecked_ < kRecheckInterval) return true;
  readAheadChecked_ = now;
  return readAheadVersion_ == connection_->dataVersion();
}

int32_t Table::step(bool forward, const RecordRef* record) {
  if (const int32_t code = checkOpen(false); code != kStoreOk) return code;
  const bool fresh = readAheadNext_ < readAheadCount_ && forward == forward_ && readAheadCurrent();
  if (!fresh) {
    forward_ = forward;
    if (const int32_t code = fetch(forward); code != kStoreOk) return code;
    if (readAheadCount_ == 0) return kNoMoreRecords;
  }
  const Row& row = readAhead_[readAheadNext_++];
  anchorAt(row, KeyBound::After);
  return takeRow(row, record);
}

// Reads ahead from the anchor: the ladder's seeks run from the longest equal
// prefix to the shortest until enough rows are in. One row-value comparison
// would let SQLite seek on the first component only and scan the rest.
int32_t Table::fetch(bool forward) {
  dropReadAhead();
  const store::TableSchema& schema = store::schemaOf(*table_);
  const int n = key_ == 0 ? 0 : table_->key(key_).componentCount;
  const Anchor& anchor = *anchor_;

  std::vector<Level> levels;
  auto comparing = [&](int from) {
    for (int i = from - 1; i >= 0; --i) levels.push_back({i, true, false, false});
  };
  if (anchor.bound == KeyBound::At || anchor.bound == KeyBound::After) {
    levels.push_back({n, false, true, anchor.bound == KeyBound::At});
    comparing(n);
  } else {
    // A component at its highest (lowest) value, with all after it the same,
    // is the open end of the range instead of a value.
    int open = n, extreme = 0;
    for (int i = 0; i < n && extreme == 0; ++i) {
      const FieldInfo& field = table_->fields()[static_cast<std::size_t>(table_->key(key_).components[static_cast<std::size_t>(i)])];
      const int here = store::extremeOf(field, anchor.image.data() + field.offset);
      if (here == 0) continue;
      bool allSame = true;
      for (int j = i + 1; j < n && allSame; ++j) {
        const FieldInfo& later = table_->fields()[static_cast<std::size_t>(table_->key(key_).components[static_cast<std::size_t>(j)])];
        allSame = store::extremeOf(later, anchor.image.data() + later.offset) == here;
      }
      if (allSame) open = i, extreme = here;
    }
    const bool included = extreme == 0 ? anchor.bound == KeyBound::AtValues : (extreme < 0) == forward;
    if (included) levels.push_back({open, false, false, false});
    comparing(open);
  }

  const char* direction = forward ? "" : " DESC";
  const std::string& condition = key_ == 0 ? std::string{} : schema.keyCondition(key_);
  for (const Level& level : levels) {
    std::string where = condition.empty() ? "1" : condition;
    for (int c = 0; c < level.equal; ++c) where += fmt::format(" AND {} = ?", schema.keyColumn(key_, c));
    if (level.compare) where += fmt::format(" AND {} {} ?", schema.keyColumn(key_, level.equal), forward ? ">" : "<");
    if (level.pointer) where += fmt::format(" AND _ptr {}{} ?", forward ? ">" : "<", level.inclusive ? "=" : "");
    std::string order;
    for (int c = level.pointer ? n : level.equal; c < n; ++c) order += fmt::format("{}{}, ", schema.keyColumn(key_, c), direction);
    order += fmt::format("_ptr{}", direction);
    sqlite3_stmt* statement = connection_->prepared(fmt::format("SELECT {} FROM {} WHERE {} ORDER BY {} LIMIT ?",
                                                                schema.selectList(), schema.name(), where, order));
    if (statement == nullptr) return connection_->lastCode();
    const Resetting reset(statement);
    int parameter = 1;
    for (int c = 0; c < level.equal + (level.compare ? 1 : 0); ++c)
      schema.bindComponent(statement, parameter++, key_, c, anchor.image.data());
    if (level.pointer) sqlite3_bind_int64(statement, parameter++, anchor.pointer);
    sqlite3_bind_int(statement, parameter, kReadAhead - static_cast<int>(readAheadCount_));
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
      if (readAheadCount_ == readAhead_.size()) readAhead_.emplace_back();
      readRow(statement, readAhead_[readAheadCount_++]);
    }
    if (rc != SQLITE_DONE) {
      dropReadAhead();
      return connection_->mapError(rc);
    }
    if (readAheadCount_ >= static_cast<std::size_t>(kReadAhead)) break;
  }
  readAheadSerial_ = connection_->writeSerial();
  readAheadChanges_ = connection_->dataSet().changes();
  readAheadVersion_ = connection_->dataVersion();
  readAheadChecked_ = std::chrono::steady_clock::now();
  return kStoreOk;
}

// ---- Positions: each component's bytes, padded to the longest key, then the
// record pointer (4 bytes, least significant first).
std::string Table::position(int key) const {
  if (!open_ || current_ == 0 || key < 0 || key > table_->keyCount()) return {};
  std::string position(table_->positionLength(), '\0');
  std::size_t at = 0;
  if (key > 0)
    for (int16_t part : table_->key(key).parts()) {
      const FieldInfo& field = table_->fields()[static_cast<std::size_t>(part)];
      std::memcpy(position.data() + at, currentImage_.data() + field.offset, field.size);
      at += field.size;
    }
  const auto pointer = static_cast<uint32_t>(current_);
  for (std::size_t i = 0; i < kPointerBytes; ++i)
    position[position.size() - kPointerBytes + i] = static_cast<char>((pointer >> (8 * i)) & 0xFF);
  return position;
}

namespace {

// Decodes a position into key values in Image and the record pointer; false
// when it is not a position of this table.
bool decodePosition(const TableInfo& table, int key, std::string_view position, std::vector<std::byte>& image,
                    int64_t& pointer) {
  if (position.size() != table.positionLength() || key < 0 || key > table.keyCount()) return false;
  image.assign(table.recordSize(), std::byte{0});
  std::size_t at = 0;
  if (key > 0)
    for (int16_t part : table.key(key).parts()) {
      const FieldInfo& field = table.fields()[static_cast<std::size_t>(part)];
      std::memcpy(image.data() + field.offset, position.data() + at, field.size);
      at += field.size;
    }
  uint32_t value = 0;
  for (std::size_t i = 0; i < kPointerBytes; ++i)
    value |= static_cast<uint32_t>(static_cast<unsigned char>(position[position.size() - kPointerBytes + i])) << (8 * i);
  pointer = value;
  return pointer != 0;
}

}  // namespace

int32_t Table::reget(int key, std::string_view position, const RecordRef& record) {
  std::vector<std::byte> image;
  int64_t pointer = 0;
  if (!decodePosition(*table_, key, position, image, pointer)) return kRecordNotFound;
  if (const int32_t code = getByPointer(pointer, record); code != kStoreOk) return code;
  anchorAtCurrent(key, KeyBound::After);
  return kStoreOk;
}

int32_t Table::reset(int key, std::string_view position) {
  if (const int32_t code = checkOpen(false); code != kStoreOk) return code;
  if (!decodePosition(*table_, key, position, anchor_->image, anchor_->pointer)) return kRecordNotFound;
  key_ = key;
  anchor_->bound = KeyBound::At;
  dropReadAhead();
  return kStoreOk;
}

int64_t Table::count(int key) {
  if (checkOpen(false) != kStoreOk || key < 0 || key > table_->keyCount()) return 0;
  const store::TableSchema& schema = store::schemaOf(*table_);
  const std::string condition = key == 0 ? std::string{} : schema.keyCondition(key);
  sqlite3_stmt* statement = connection_->prepared(
      fmt::format("SELECT count(*) FROM {}{}", schema.name(), condition.empty() ? "" : " WHERE " + condition));
  if (statement == nullptr) return 0;
  const Resetting reset(statement);
  return sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
}

// ---- Writing

int32_t Table::add(const RecordRef& record) {
  if (const int32_t code = checkOpen(true); code != kStoreOk) return code;
  const store::TableSchema& schema = store::schemaOf(*table_);
  sqlite3_stmt* statement = connection_->prepared(schema.insertSql());
  if (statement == nullptr) return connection_->lastCode();
  const Resetting reset(statement);
  const int next = schema.bindRecord(statement, 1, record.record());
  schema.bindMemos(statement, next, record.memos());
  const int rc = sqlite3_step(statement);
  connection_->noteWrite();
  if (rc != SQLITE_DONE) return connection_->mapError(rc);
  current_ = sqlite3_last_insert_rowid(connection_->db());
  currentVersion_ = 0;
  currentImage_.assign(record.record(), record.record() + table_->recordSize());
  watched_ = false;
  return kStoreOk;
}

int32_t Table::put(const RecordRef& record) {
  if (const int32_t code = checkOpen(true); code != kStoreOk) return code;
  if (current_ == 0) return kNoMoreRecords;
  const store::TableSchema& schema = store::schemaOf(*table_);
  sqlite3_stmt* statement = connection_->prepared(schema.updateSql(record.memos() != nullptr, watched_));
  if (statement == nullptr) return connection_->lastCode();
  const Resetting reset(statement);
  int parameter = schema.bindRecord(statement, 1, record.record());
  if (record.memos() != nullptr) parameter = schema.bindMemos(statement, parameter, record.memos());
  sqlite3_bind_int64(statement, parameter++, current_);
  if (watched_) sqlite3_bind_int64(statement, parameter, currentVersion_);
  const int rc = sqlite3_step(statement);
  connection_->noteWrite();
  if (rc != SQLITE_DONE) return connection_->mapError(rc);
  if (sqlite3_changes(connection_->db()) == 0) return watched_ ? kRecordChanged : kRecordNotFound;
  ++currentVersion_;
  currentImage_.assign(record.record(), record.record() + table_->recordSize());
  return kStoreOk;
}

int32_t Table::remove() {
  if (const int32_t code = checkOpen(true); code != kStoreOk) return code;
  if (current_ == 0) return kNoMoreRecords;
  const store::TableSchema& schema = store::schemaOf(*table_);
  sqlite3_stmt* statement = connection_->prepared(
      fmt::format("DELETE FROM {} WHERE _ptr = ?{}", schema.name(), watched_ ? " AND _ver = ?" : ""));
  if (statement == nullptr) return connection_->lastCode();
  const Resetting reset(statement);
  sqlite3_bind_int64(statement, 1, current_);
  if (watched_) sqlite3_bind_int64(statement, 2, currentVersion_);
  const int rc = sqlite3_step(statement);
  connection_->noteWrite();
  if (rc != SQLITE_DONE) return connection_->mapError(rc);
  if (sqlite3_changes(connection_->db()) == 0) return watched_ ? kRecordChanged : kRecordNotFound;
  current_ = 0;
  return kStoreOk;
}

int32_t Table::empty() {
  if (const int32_t code = checkOpen(true); code != kStoreOk) return code;
  if (mode_ != OpenMode::Exclusive) return kAccessDenied;
  const store::TableSchema& schema = store::schemaOf(*table_);
  connection_->noteWrite();
  current_ = 0;
  return sqlite3_exec(connection_->db(), fmt::format("DELETE FROM {}", schema.name()).c_str(), nullptr, nullptr,
                      nullptr) == SQLITE_OK
             ? kStoreOk
             : connection_->mapError(sqlite3_errcode(connection_->db()));
}

}  // namespace corvane
