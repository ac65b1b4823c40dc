// One thread's handle on one table: open modes and file locks, reads by key
// and pointer, key-ordered steps by a ladder of index seeks with read-ahead,
// positions, counts, duplicate checks, and writes of the changed fields with
// the change counter.
#include <fcntl.h>
#include <sqlite3.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "runtime/store/lock_file.h"
#include "runtime/store/schema.h"
#include "runtime/store/store.h"

namespace corvane {
namespace {

// Rows read ahead by the first seek after a re-positioning: a page of a list,
// few enough that a single step stays cheap. Each further seek in the same run
// reads twice as many, up to the most, so that a long scan costs few seeks.
constexpr int kReadAhead = 64;
constexpr int kMostReadAhead = 1024;
// Positions carry the record pointer in 4 bytes, so that a position fits the
// width the file system keeps for it (the longest key and 4); a record whose
// pointer has passed 32 bits has no position (Table::position refuses it).
constexpr std::size_t kPointerBytes = 4;
constexpr int64_t kMostPositionPointer = 0xFFFFFFFF;
// Another process's commit is looked for (a read of the database header) at
// most this often while steps are served from read-ahead, and never inside a
// transaction, which keeps every other writer out; this process's own changes
// are seen at once through the data set's counter.
constexpr int64_t kRecheckNs = 1'000'000;

// The coarse monotonic clock: a few nanoseconds to read, ticks of a few
// milliseconds, enough for the recheck above.
int64_t coarseNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// Statement shapes of a table handle (Table::statement): the kind in the low
// byte, the key and the ladder level above it.
enum Shape : uint64_t { kGetShape = 1, kPointerShape, kMemoShape, kLevelShape, kCountShape, kDuplicateShape, kLastShape,
                        kDeleteShape, kOutsideShape };
uint64_t shapeOf(Shape kind, int key, uint64_t detail = 0) {
  return kind | (static_cast<uint64_t>(key) << 8) | (detail << 24);
}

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
    : connection_(&connection),
      table_(&table),
      schema_(&store::schemaOf(table)),
      anchor_(std::make_unique<Anchor>()),
      readAheadWindow_(kReadAhead) {}

Table::~Table() {
  if (open_) close();
}

template <class MakeSql>
sqlite3_stmt* Table::statement(uint64_t shape, MakeSql&& makeSql) {
  auto found = statements_.find(shape);
  if (found != statements_.end()) return found->second;
  sqlite3_stmt* made = connection_->prepared(makeSql());
  if (made != nullptr) statements_.emplace(shape, made);
  return made;
}

int32_t Table::open(OpenMode mode) {
  if (open_) return answer(kFileAlreadyOpen);
  if (const int32_t code = connection_->checkLayout(*table_); code != kStoreOk) return answer(code);
  if (!connection_->dataSet().lockPath().empty()) {
    const int fd = ::open(connection_->dataSet().lockPath().c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return answer(errno == ENOENT ? kFileNotFound : errno == EMFILE ? kTooManyFiles : kAccessDenied);
    const LockKind kind = mode == OpenMode::Exclusive ? LockKind::Write : LockKind::Read;
    if (!lockByte(fd, tableLockByte(table_->fileNo), kind)) {
      ::close(fd);
      return answer(kAccessDenied);
    }
    lockFd_ = fd;
  }
  mode_ = mode;
  open_ = true;
  key_ = 0;
  *anchor_ = Anchor{};
  anchorIsCurrent_ = false;
  current_ = 0;
  dropReadAhead();
  return answer(kStoreOk);
}

int32_t Table::close() {
  if (!open_) return answer(kFileNotOpen);
  if (lockFd_ >= 0) ::close(lockFd_);  // ends the open mode and the file lock
  lockFd_ = -1;
  locked_ = false;
  open_ = false;
  current_ = 0;
  anchorIsCurrent_ = false;
  dropReadAhead();
  return answer(kStoreOk);
}

int32_t Table::lock(int seconds) {
  if (!open_) return answer(kFileNotOpen);
  if (lockFd_ < 0 || locked_) return answer(kStoreOk);  // a single-table file locks nothing
  if (!lockByteWaiting(lockFd_, tableFileLockByte(table_->fileNo), LockKind::Write, std::max(seconds, 0) * 1000))
    return answer(kFileLocked);
  locked_ = true;
  return answer(kStoreOk);
}

int32_t Table::unlock() {
  if (!open_) return answer(kFileNotOpen);
  if (locked_) lockByte(lockFd_, tableFileLockByte(table_->fileNo), LockKind::Unlock);
  locked_ = false;
  return answer(kStoreOk);
}

bool Table::lockedElsewhere() const {
  if (!open_ || lockFd_ < 0 || locked_) return false;
  const off_t byte = tableFileLockByte(table_->fileNo);
  if (!lockByte(lockFd_, byte, LockKind::Write)) return true;
  lockByte(lockFd_, byte, LockKind::Unlock);
  return false;
}

int32_t Table::checkOpen(bool writing) const {
  if (!open_) return kFileNotOpen;
  if (writing && mode_ == OpenMode::ReadOnly) return kAccessDenied;
  return kStoreOk;
}

void Table::readAhead(int rows) { readAheadWindow_ = std::clamp(rows, 1, kMostReadAhead); }

void Table::dropReadAhead() { readAheadCount_ = readAheadNext_ = 0; }

void Table::readRow(sqlite3_stmt* statement, Row& row) const {
  row.pointer = sqlite3_column_int64(statement, 0);
  row.version = sqlite3_column_int64(statement, 1);
  row.image.resize(table_->recordSize());
  schema_->readRecord(statement, 2, row.image.data());
}

int32_t Table::readMemos(int64_t pointer, const RecordRef& record) {
  if (table_->memos().empty()) return kStoreOk;
  sqlite3_stmt* statement = this->statement(shapeOf(kMemoShape, 0), [&] {
    return fmt::format("SELECT {} FROM {} WHERE _ptr = ?", schema_->memoList(), schema_->name());
  });
  if (statement == nullptr) return connection_->lastCode();
  const Resetting reset(statement);
  sqlite3_bind_int64(statement, 1, pointer);
  const int rc = sqlite3_step(statement);
  if (rc == SQLITE_DONE) return kRecordNotFound;
  if (rc != SQLITE_ROW) return connection_->mapError(rc, table_->label);
  schema_->readMemos(statement, 0, record.memos());
  currentMemos_.assign(record.memos(), record.memos() + table_->layout.memoSize);
  currentMemosKnown_ = true;
  return kStoreOk;
}

void Table::pinAnchor() {
  if (!anchorIsCurrent_) return;
  anchor_->image = currentImage_;
  anchor_->pointer = current_;
  anchor_->bound = KeyBound::After;
  anchorIsCurrent_ = false;
}

// Makes Row the current record and copies it (with its memos unless they are
// not wanted) into Record; consumes the read options. The row's buffer is
// taken over: a row is read once.
int32_t Table::takeRow(Row& row, const RecordRef* record, bool stepping) {
  if (!stepping) pinAnchor();
  const bool wantMemos = !noMemoArmed_;
  watched_ = watchArmed_ || connection_->inTransaction();
  watchArmed_ = noMemoArmed_ = false;
  current_ = row.pointer;
  currentVersion_ = row.version;
  currentImage_.swap(row.image);
  currentMemosKnown_ = false;
  if (record == nullptr) return kStoreOk;
  std::memcpy(record->record(), currentImage_.data(), currentImage_.size());
  if (wantMemos && record->memos() != nullptr) return readMemos(current_, *record);
  return kStoreOk;
}

void Table::anchorAtCurrent(int key, KeyBound bound) {
  key_ = key;
  anchor_->image = currentImage_;
  anchor_->pointer = current_;
  anchor_->bound = bound;
  anchorIsCurrent_ = false;
  readAheadWindow_ = kReadAhead;
  dropReadAhead();
}

int32_t Table::get(int key, const RecordRef& record) {
  if (const int32_t code = checkOpen(false); code != kStoreOk) return answer(code);
  if (key < 1 || key > table_->keyCount()) return answer(kInvalidDeclaration);
  const KeyInfo& info = table_->key(key);
  sqlite3_stmt* statement = this->statement(shapeOf(kGetShape, key), [&] {
    std::string where = schema_->keyCondition(key).empty() ? "1" : schema_->keyCondition(key);
    for (int c = 0; c < info.componentCount; ++c) where += fmt::format(" AND {} = ?", schema_->keyColumn(key, c));
    return fmt::format("SELECT {} FROM {} WHERE {} ORDER BY _ptr LIMIT 1", schema_->selectList(), schema_->name(), where);
  });
  return answer(readOne(statement, record, [&] {
    for (int c = 0; c < info.componentCount; ++c) schema_->bindComponent(statement, c + 1, key, c, record.record());
  }));
}

int32_t Table::getByPointer(int64_t pointer, const RecordRef& record) {
  if (const int32_t code = checkOpen(false); code != kStoreOk) return answer(code);
  sqlite3_stmt* statement = this->statement(shapeOf(kPointerShape, 0), [&] {
    return fmt::format("SELECT {} FROM {} WHERE _ptr = ?", schema_->selectList(), schema_->name());
  });
  return answer(readOne(statement, record, [&] { sqlite3_bind_int64(statement, 1, pointer); }));
}

void Table::forgetCurrent() {
  pinAnchor();
  current_ = 0;
  watched_ = false;
  currentMemosKnown_ = false;
  answer(kStoreOk);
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
    if (rc != SQLITE_ROW) return connection_->mapError(rc, table_->label);
    readRow(statement, row);
  }
  return takeRow(row, &record, false);
}

int32_t Table::setKey(int key, const RecordRef& values, bool exclusive) {
  if (const int32_t code = checkOpen(false); code != kStoreOk) return answer(code);
  if (key < 0 || key > table_->keyCount()) return answer(kInvalidDeclaration);
  key_ = key;
  anchor_->image.assign(values.record(), values.record() + table_->recordSize());
  anchor_->pointer = 0;
  anchor_->bound = exclusive ? KeyBound::BeyondValues : KeyBound::AtValues;
  anchorIsCurrent_ = false;
  readAheadWindow_ = kReadAhead;
  dropReadAhead();
  return answer(kStoreOk);
}

int32_t Table::locate(int key) {
  if (const int32_t code = checkOpen(false); code != kStoreOk) return answer(code);
  if (key < 0 || key > table_->keyCount()) return answer(kInvalidDeclaration);
  if (current_ == 0) return answer(kNoMoreRecords);
  anchorAtCurrent(key, KeyBound::At);
  return answer(kStoreOk);
}

int32_t Table::next(const RecordRef& record) { return answer(step(true, &record)); }
int32_t Table::previous(const RecordRef& record) { return answer(step(false, &record)); }

int32_t Table::skip(int count) {
  for (int i = 0; i < std::abs(count); ++i)
    if (const int32_t code = step(count > 0, nullptr); code != kStoreOk) return answer(code);
  return answer(kStoreOk);
}

// Whether the rows read ahead still show the data set as it is.
bool Table::readAheadCurrent() {
  if (readAheadSerial_ != connection_->writeSerial() || readAheadChanges_ != connection_->dataSet().changes())
    return false;
  if (connection_->inTransaction()) return true;
  const int64_t now = coarseNow();
  if (now - readAheadChecked_ < kRecheckNs) return true;
  readAheadChecked_ = now;
  return readAheadVersion_ == connection_->dataVersion();
}

int32_t Table::step(bool forward, const RecordRef* record) {
  if (const int32_t code = checkOpen(false); code != kStoreOk) return code;
  const bool fresh = readAheadNext_ < readAheadCount_ && forward == forward_ && readAheadCurrent();
  if (!fresh) {
    if (forward != forward_) readAheadWindow_ = kReadAhead;
    forward_ = forward;
    if (const int32_t code = fetch(forward); code != kStoreOk) return code;
    if (readAheadCount_ == 0) return kNoMoreRecords;
  }
  const int32_t code = takeRow(readAhead_[readAheadNext_++], record, true);
  anchorIsCurrent_ = true;
  return code;
}

// Reads ahead from the anchor: the ladder's seeks run from the longest equal
// prefix to the shortest until enough rows are in. One row-value comparison
// would let SQLite seek on the first component only and scan the rest. The
// first seek from set key values compares the last component that is not an
// open end with >= (or <=), so that a page needs one seek.
int32_t Table::fetch(bool forward) {
  const std::byte* anchorImage = anchorIsCurrent_ ? currentImage_.data() : anchor_->image.data();
  const int64_t anchorPointer = anchorIsCurrent_ ? current_ : anchor_->pointer;
  const KeyBound bound = anchorIsCurrent_ ? KeyBound::After : anchor_->bound;
  dropReadAhead();
  const int n = key_ == 0 ? 0 : table_->key(key_).componentCount;

  Level levels[kMaxKeyComponents + 2];
  int levelCount = 0;
  auto comparing = [&](int from) {
    for (int i = from - 1; i >= 0; --i) levels[levelCount++] = {i, true, false, false};
  };
  if (bound == KeyBound::At || bound == KeyBound::After) {
    levels[levelCount++] = {n, false, true, bound == KeyBound::At};
    comparing(n);
  } else {
    // A component at its highest (lowest) value, with all after it the same,
    // is the open end of the range instead of a value.
    int open = n, extreme = 0;
    for (int i = 0; i < n && extreme == 0; ++i) {
      const FieldInfo& field = table_->fields()[static_cast<std::size_t>(table_->key(key_).components[static_cast<std::size_t>(i)])];
      const int here = store::extremeOf(field, anchorImage + field.offset);
      if (here == 0) continue;
      bool allSame = true;
      for (int j = i + 1; j < n && allSame; ++j) {
        const FieldInfo& later = table_->fields()[static_cast<std::size_t>(table_->key(key_).components[static_cast<std::size_t>(j)])];
        allSame = store::extremeOf(later, anchorImage + later.offset) == here;
      }
      if (allSame) open = i, extreme = here;
    }
    const bool included = extreme == 0 ? bound == KeyBound::AtValues : (extreme < 0) == forward;
    comparing(open);
    if (included) {
      if (open == 0) levels[levelCount++] = {0, false, false, false};  // the whole key
      else levels[0].inclusive = true;
    }
  }

  const auto want = static_cast<std::size_t>(readAheadWindow_);
  for (int l = 0; l < levelCount && readAheadCount_ < want; ++l) {
    const Level& level = levels[l];
    const uint64_t detail = static_cast<uint64_t>(level.equal) | (level.compare ? 1u << 5 : 0) |
                            (level.pointer ? 1u << 6 : 0) | (level.inclusive ? 1u << 7 : 0) | (forward ? 1u << 8 : 0);
    sqlite3_stmt* statement = this->statement(shapeOf(kLevelShape, key_, detail), [&] {
      const char* direction = forward ? "" : " DESC";
      const std::string& condition = key_ == 0 ? std::string{} : schema_->keyCondition(key_);
      std::string where = condition.empty() ? "1" : condition;
      for (int c = 0; c < level.equal; ++c) where += fmt::format(" AND {} = ?", schema_->keyColumn(key_, c));
      if (level.compare)
        where += fmt::format(" AND {} {}{} ?", schema_->keyColumn(key_, level.equal), forward ? ">" : "<",
                             level.inclusive ? "=" : "");
      if (level.pointer) where += fmt::format(" AND _ptr {}{} ?", forward ? ">" : "<", level.inclusive ? "=" : "");
      std::string order;
      for (int c = level.pointer ? n : level.equal; c < n; ++c)
        order += fmt::format("{}{}, ", schema_->keyColumn(key_, c), direction);
      order += fmt::format("_ptr{}", direction);
      return fmt::format("SELECT {} FROM {} WHERE {} ORDER BY {} LIMIT ?", schema_->selectList(), schema_->name(), where,
                         order);
    });
    if (statement == nullptr) return connection_->lastCode();
    const Resetting reset(statement);
    int parameter = 1;
    for (int c = 0; c < level.equal + (level.compare ? 1 : 0); ++c)
      schema_->bindComponent(statement, parameter++, key_, c, anchorImage);
    if (level.pointer) sqlite3_bind_int64(statement, parameter++, anchorPointer);
    sqlite3_bind_int(statement, parameter, static_cast<int>(want - readAheadCount_));
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
      if (readAheadCount_ == readAhead_.size()) readAhead_.emplace_back();
      readRow(statement, readAhead_[readAheadCount_++]);
    }
    if (rc != SQLITE_DONE) {
      dropReadAhead();
      return connection_->mapError(rc, table_->label);
    }
  }
  readAheadWindow_ = std::min(readAheadWindow_ * 2, kMostReadAhead);
  readAheadSerial_ = connection_->writeSerial();
  readAheadChanges_ = connection_->dataSet().changes();
  readAheadVersion_ = connection_->readVersion();
  readAheadChecked_ = coarseNow();
  return kStoreOk;
}

// ---- Positions: each component's bytes, padded to the longest key, then the
// record pointer (4 bytes, least significant first).
std::string Table::position(int key) const {
  if (!open_ || current_ == 0 || key < 0 || key > table_->keyCount()) return {};
  if (current_ > kMostPositionPointer) {
    connection_->refuse(kDriverError, fmt::format("{}=record pointer {} does not fit a position", table_->label, current_));
    return {};
  }
  std::string position(table_->positionLength(), '\0');
  std::size_t at = 0;
  if (key > 0)
    for (int16_t part : table_->key(key).parts()) {
      const FieldInfo& field = table_->fields()[static_cast<std::size_t>(part)];
      std::memcpy(position.data() + at, currentImage_.data() + field.offset, field.size);
      at += field.size;
    }
  const auto pointer = static_cast<uint64_t>(current_);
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
  uint64_t value = 0;
  for (std::size_t i = 0; i < kPointerBytes; ++i)
    value |= static_cast<uint64_t>(static_cast<unsigned char>(position[position.size() - kPointerBytes + i])) << (8 * i);
  pointer = static_cast<int64_t>(value);
  return pointer > 0;
}

}  // namespace

int32_t Table::reget(int key, std::string_view position, const RecordRef& record) {
  std::vector<std::byte> image;
  int64_t pointer = 0;
  if (!decodePosition(*table_, key, position, image, pointer)) return answer(kRecordNotFound);
  if (const int32_t code = getByPointer(pointer, record); code != kStoreOk) return code;
  anchorAtCurrent(key, KeyBound::After);
  return answer(kStoreOk);
}

int32_t Table::reset(int key, std::string_view position) {
  if (const int32_t code = checkOpen(false); code != kStoreOk) return answer(code);
  if (!decodePosition(*table_, key, position, anchor_->image, anchor_->pointer)) return answer(kRecordNotFound);
  key_ = key;
  anchor_->bound = KeyBound::At;
  anchorIsCurrent_ = false;
  readAheadWindow_ = kReadAhead;
  dropReadAhead();
  return answer(kStoreOk);
}

int32_t Table::count(int key, int64_t& records) {
  records = 0;
  if (const int32_t code = checkOpen(false); code != kStoreOk) return answer(code);
  if (key < 0 || key > table_->keyCount()) return answer(kInvalidDeclaration);
  sqlite3_stmt* statement = this->statement(shapeOf(kCountShape, key), [&] {
    const std::string condition = key == 0 ? std::string{} : schema_->keyCondition(key);
    return fmt::format("SELECT count(*) FROM {}{}", schema_->name(), condition.empty() ? "" : " WHERE " + condition);
  });
  if (statement == nullptr) return answer(connection_->lastCode());
  const Resetting reset(statement);
  const int rc = sqlite3_step(statement);
  if (rc != SQLITE_ROW) return answer(connection_->mapError(rc, table_->label));
  records = sqlite3_column_int64(statement, 0);
  return answer(kStoreOk);
}

int32_t Table::anyOutside(int key, bool& any) {
  any = false;
  if (const int32_t code = checkOpen(false); code != kStoreOk) return answer(code);
  if (key < 1 || key > table_->keyCount()) return answer(kInvalidDeclaration);
  const std::string condition = schema_->outsideCondition(key);
  if (condition.empty()) return answer(kStoreOk);  // every record is in the key
  sqlite3_stmt* statement = this->statement(shapeOf(kOutsideShape, key), [&] {
    return fmt::format("SELECT 1 FROM {} WHERE {} LIMIT 1", schema_->name(), condition);
  });
  if (statement == nullptr) return answer(connection_->lastCode());
  const Resetting reset(statement);
  const int rc = sqlite3_step(statement);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return answer(connection_->mapError(rc, table_->label));
  any = rc == SQLITE_ROW;
  return answer(kStoreOk);
}

// ---- Tests

// Whether another record than the current one has Image's values in key Key.
int32_t Table::seekDuplicate(int key, const std::byte* image, bool& found) {
  const KeyInfo& info = table_->key(key);
  sqlite3_stmt* statement = this->statement(shapeOf(kDuplicateShape, key), [&] {
    std::string where = schema_->keyCondition(key).empty() ? "1" : schema_->keyCondition(key);
    for (int c = 0; c < info.componentCount; ++c) where += fmt::format(" AND {} = ?", schema_->keyColumn(key, c));
    return fmt::format("SELECT 1 FROM {} WHERE {} AND _ptr <> ? LIMIT 1", schema_->name(), where);
  });
  if (statement == nullptr) return connection_->lastCode();
  const Resetting reset(statement);
  for (int c = 0; c < info.componentCount; ++c) schema_->bindComponent(statement, c + 1, key, c, image);
  sqlite3_bind_int64(statement, info.componentCount + 1, current_);
  const int rc = sqlite3_step(statement);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return connection_->mapError(rc, table_->label);
  found = rc == SQLITE_ROW;
  return kStoreOk;
}

int32_t Table::duplicateCheck(int key, const RecordRef& record) {
  if (const int32_t code = checkOpen(false); code != kStoreOk) return answer(code);
  if (key < 0 || key > table_->keyCount()) key = 0;
  for (int k = key == 0 ? 1 : key; k <= (key == 0 ? table_->keyCount() : key); ++k) {
    if (key == 0 && (table_->key(k).kind & 1) == 0) continue;
    // A record left out of an optional key duplicates nothing there.
    if (table_->key(k).optional() && record.keyEmpty(k)) continue;
    bool found = false;
    if (const int32_t code = seekDuplicate(k, record.record(), found); code != kStoreOk) return answer(code);
    if (found) return answer(kDuplicateKey);
  }
  return answer(kStoreOk);
}

int32_t Table::lastInRange(int key, int leading, const RecordRef& values, const RecordRef& into) {
  if (const int32_t code = checkOpen(false); code != kStoreOk) return answer(code);
  if (key < 1 || key > table_->keyCount()) return answer(kInvalidDeclaration);
  const int n = table_->key(key).componentCount;
  leading = std::clamp(leading, 0, n);
  sqlite3_stmt* statement = this->statement(shapeOf(kLastShape, key, static_cast<uint64_t>(leading)), [&] {
    std::string where = schema_->keyCondition(key).empty() ? "1" : schema_->keyCondition(key);
    for (int c = 0; c < leading; ++c) where += fmt::format(" AND {} = ?", schema_->keyColumn(key, c));
    std::string order;
    for (int c = leading; c < n; ++c) order += fmt::format("{} DESC, ", schema_->keyColumn(key, c));
    return fmt::format("SELECT {} FROM {} WHERE {} ORDER BY {}_ptr DESC LIMIT 1", schema_->selectList(), schema_->name(),
                       where, order);
  });
  if (statement == nullptr) return answer(connection_->lastCode());
  const Resetting reset(statement);
  for (int c = 0; c < leading; ++c) schema_->bindComponent(statement, c + 1, key, c, values.record());
  const int rc = sqlite3_step(statement);
  if (rc == SQLITE_DONE) return answer(kRecordNotFound);
  if (rc != SQLITE_ROW) return answer(connection_->mapError(rc, table_->label));
  schema_->readRecord(statement, 2, into.record());
  return answer(kStoreOk);
}

// ---- Writing

int32_t Table::add(const RecordRef& record) {
  if (const int32_t code = checkOpen(true); code != kStoreOk) return answer(code);
  sqlite3_stmt* statement = connection_->prepared(schema_->insertSql());
  if (statement == nullptr) return answer(connection_->lastCode());
  const Resetting reset(statement);
  const int next = schema_->bindRecord(statement, 1, record.record());
  schema_->bindMemos(statement, next, record.memos());
  const int rc = sqlite3_step(statement);
  connection_->noteWrite();
  if (rc != SQLITE_DONE) return answer(connection_->mapError(rc, table_->label));
  pinAnchor();
  current_ = sqlite3_last_insert_rowid(connection_->db());
  currentVersion_ = 0;
  currentImage_.assign(record.record(), record.record() + table_->recordSize());
  currentMemosKnown_ = record.memos() != nullptr;
  if (currentMemosKnown_) currentMemos_.assign(record.memos(), record.memos() + table_->layout.memoSize);
  watched_ = false;
  return answer(kStoreOk);
}

// Writes only the fields that differ from the record as it was read (and the
// memos only when they differ or were not read): a one-field change rewrites
// one column, and only the indexes over changed fields.
int32_t Table::put(const RecordRef& record) {
  if (const int32_t code = checkOpen(true); code != kStoreOk) return answer(code);
  if (current_ == 0) return answer(kNoMoreRecords);
  const auto fields = table_->fields();
  std::string changed;  // field indexes, one byte pair each: the statement's cache key
  std::vector<int> indexes;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FieldInfo& field = fields[i];
    if (std::memcmp(record.record() + field.offset, currentImage_.data() + field.offset, field.size) == 0) continue;
    indexes.push_back(static_cast<int>(i));
    changed += static_cast<char>(i & 0xFF);
    changed += static_cast<char>(i >> 8);
  }
  const bool memos = record.memos() != nullptr &&
                     !(currentMemosKnown_ &&
                       std::memcmp(record.memos(), currentMemos_.data(), table_->layout.memoSize) == 0);
  changed += memos ? 'm' : '-';
  changed += watched_ ? 'w' : '-';
  auto& statement = putStatements_[changed];
  if (statement == nullptr) statement = connection_->prepared(schema_->updateSql(indexes, memos, watched_));
  if (statement == nullptr) return answer(connection_->lastCode());
  const Resetting reset(statement);
  int parameter = schema_->bindFields(statement, 1, record.record(), indexes);
  if (memos) parameter = schema_->bindMemos(statement, parameter, record.memos());
  sqlite3_bind_int64(statement, parameter++, current_);
  if (watched_) sqlite3_bind_int64(statement, parameter, currentVersion_);
  const int rc = sqlite3_step(statement);
  connection_->noteWrite();
  if (rc != SQLITE_DONE) return answer(connection_->mapError(rc, table_->label));
  if (sqlite3_changes(connection_->db()) == 0) return answer(watched_ ? kRecordChanged : kRecordNotFound);
  pinAnchor();
  ++currentVersion_;
  currentImage_.assign(record.record(), record.record() + table_->recordSize());
  if (memos) {
    currentMemos_.assign(record.memos(), record.memos() + table_->layout.memoSize);
    currentMemosKnown_ = true;
  }
  return answer(kStoreOk);
}

int32_t Table::remove() {
  if (const int32_t code = checkOpen(true); code != kStoreOk) return answer(code);
  if (current_ == 0) return answer(kNoMoreRecords);
  sqlite3_stmt* statement = this->statement(shapeOf(kDeleteShape, 0, watched_ ? 1 : 0), [&] {
    return fmt::format("DELETE FROM {} WHERE _ptr = ?{}", schema_->name(), watched_ ? " AND _ver = ?" : "");
  });
  if (statement == nullptr) return answer(connection_->lastCode());
  const Resetting reset(statement);
  sqlite3_bind_int64(statement, 1, current_);
  if (watched_) sqlite3_bind_int64(statement, 2, currentVersion_);
  const int rc = sqlite3_step(statement);
  connection_->noteWrite();
  if (rc != SQLITE_DONE) return answer(connection_->mapError(rc, table_->label));
  if (sqlite3_changes(connection_->db()) == 0) return answer(watched_ ? kRecordChanged : kRecordNotFound);
  pinAnchor();
  current_ = 0;
  return answer(kStoreOk);
}

int32_t Table::empty() {
  if (const int32_t code = checkOpen(true); code != kStoreOk) return answer(code);
  if (mode_ != OpenMode::Exclusive && !connection_->inTransaction()) return answer(kAccessDenied);
  connection_->noteWrite();
  pinAnchor();
  current_ = 0;
  const int rc = sqlite3_exec(connection_->db(), fmt::format("DELETE FROM {}", schema_->name()).c_str(), nullptr,
                              nullptr, nullptr);
  return answer(rc == SQLITE_OK ? kStoreOk : connection_->mapError(sqlite3_errcode(connection_->db()), table_->label));
}

}  // namespace corvane
