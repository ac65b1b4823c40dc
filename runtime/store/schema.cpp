// Columns, DDL and value conversion of declared tables in SQLite.
#include "runtime/store/schema.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>

#include <fmt/format.h>

#include "runtime/core/text.h"

namespace corvane::store {
namespace {

constexpr std::string_view kFoldPrefix = "_fold_";

int64_t readInteger(const FieldInfo& field, const std::byte* at) {
  switch (field.storage) {
    case Storage::Byte:
      return static_cast<int64_t>(std::to_integer<uint8_t>(*at));
    case Storage::Short: {
      int16_t value;
      std::memcpy(&value, at, sizeof value);
      return value;
    }
    default: {
      int32_t value;
      std::memcpy(&value, at, sizeof value);
      return value;
    }
  }
}

void writeInteger(const FieldInfo& field, int64_t value, std::byte* at) {
  switch (field.storage) {
    case Storage::Byte:
      *at = static_cast<std::byte>(value);
      break;
    case Storage::Short: {
      const auto narrow = static_cast<int16_t>(value);
      std::memcpy(at, &narrow, sizeof narrow);
      break;
    }
    default: {
      const auto narrow = static_cast<int32_t>(value);
      std::memcpy(at, &narrow, sizeof narrow);
    }
  }
}

bool isInteger(Storage storage) {
  return storage == Storage::Byte || storage == Storage::Short || storage == Storage::Long;
}

// A field held as one SQLite value: whole-number fields (but arrays) as INTEGER,
// REAL as REAL, text as TEXT, the rest (bytes, arrays, groups) as BLOB.
enum class Column { Integer, Real, Text, Blob };
Column columnOf(const FieldInfo& field) {
  if (field.count > 1) return Column::Blob;
  if (isInteger(field.storage)) return Column::Integer;
  if (field.storage == Storage::Real) return Column::Real;
  if (field.storage == Storage::Text) return Column::Text;
  return Column::Blob;
}

std::string_view textOf(const FieldInfo& field, const std::byte* at) {
  return clip({reinterpret_cast<const char*>(at), field.size});
}

void bindField(sqlite3_stmt* statement, int parameter, const FieldInfo& field, const std::byte* at) {
  switch (columnOf(field)) {
    case Column::Integer:
      sqlite3_bind_int64(statement, parameter, readInteger(field, at));
      break;
    case Column::Real: {
      double value;
      std::memcpy(&value, at, sizeof value);
      sqlite3_bind_double(statement, parameter, value);
      break;
    }
    case Column::Text: {
      // An all-blank text is the empty text, never NULL (a null data pointer binds NULL).
      const std::string_view text = textOf(field, at);
      sqlite3_bind_text(statement, parameter, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                        SQLITE_TRANSIENT);
      break;
    }
    case Column::Blob: {
      // A byte memo is kept without its trailing zero bytes, which a read puts
      // back: a record image in a 16 KB memo takes what the image takes.
      std::size_t size = field.size;
      if (field.memo)
        while (size > 0 && at[size - 1] == std::byte{0}) --size;
      sqlite3_bind_blob(statement, parameter, size == 0 ? "" : static_cast<const void*>(at), static_cast<int>(size),
                        SQLITE_TRANSIENT);
      break;
    }
  }
}

void bindFolded(sqlite3_stmt* statement, int parameter, const FieldInfo& field, const std::byte* at) {
  const std::string folded = foldText(textOf(field, at));
  sqlite3_bind_text(statement, parameter, folded.data(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
}

void readField(sqlite3_stmt* statement, int column, const FieldInfo& field, std::byte* at) {
  switch (columnOf(field)) {
    case Column::Integer:
      writeInteger(field, sqlite3_column_int64(statement, column), at);
      break;
    case Column::Real: {
      const double value = sqlite3_column_double(statement, column);
      std::memcpy(at, &value, sizeof value);
      break;
    }
    case Column::Text: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      const std::string_view value(text == nullptr ? "" : text,
                                   static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
      const std::size_t used = utf8Cut(value, field.size).size();
      std::memcpy(at, value.data(), used);
      std::memset(at + used, ' ', field.size - used);
      break;
    }
    case Column::Blob: {
      const void* blob = sqlite3_column_blob(statement, column);
      const auto size = std::min<std::size_t>(static_cast<std::size_t>(sqlite3_column_bytes(statement, column)), field.size);
      std::memset(at, 0, field.size);
      if (blob != nullptr) std::memcpy(at, blob, size);
    }
  }
}

const char* sqlType(const FieldInfo& field) {
  switch (columnOf(field)) {
    case Column::Integer:
      return "INTEGER";
    case Column::Real:
      return "REAL";
    case Column::Text:
      return "TEXT";
    case Column::Blob:
      return "BLOB";
  }
  return "BLOB";
}

std::string emptyValue(const FieldInfo& field) {
  switch (columnOf(field)) {
    case Column::Integer:
      return "0";
    case Column::Real:
      return "0.0";
    case Column::Text:
      return "''";
    case Column::Blob:
      return fmt::format("zeroblob({})", field.size);
  }
  return "NULL";
}

}  // namespace

std::string quoted(std::string_view name) { return fmt::format("\"{}\"", name); }

std::string foldText(std::string_view text) {
  std::string folded(text);
  for (std::size_t i = 0; i < folded.size(); ++i) {
    auto& c = reinterpret_cast<unsigned char&>(folded[i]);
    if (c >= 'a' && c <= 'z') {
      c = static_cast<unsigned char>(c - 32);
    } else if (c == 0xC3 && i + 1 < folded.size()) {
      // U+00E0 to U+00FE but U+00F7 (division sign): the small Latin-1 letters.
      auto& next = reinterpret_cast<unsigned char&>(folded[i + 1]);
      if (next >= 0xA0 && next <= 0xBE && next != 0xB7) next = static_cast<unsigned char>(next - 0x20);
      ++i;
    }
  }
  return folded;
}

int extremeOf(const FieldInfo& field, const std::byte* at) {
  if (isInteger(field.storage) && field.count == 1) {
    const int64_t value = readInteger(field, at);
    int64_t lowest = std::numeric_limits<int32_t>::min(), highest = std::numeric_limits<int32_t>::max();
    if (field.storage == Storage::Byte) lowest = 0, highest = 255;
    if (field.storage == Storage::Short) lowest = std::numeric_limits<int16_t>::min(), highest = std::numeric_limits<int16_t>::max();
    return value == highest ? 1 : value == lowest ? -1 : 0;
  }
  auto all = [&](std::byte b) { return std::all_of(at, at + field.size, [b](std::byte x) { return x == b; }); };
  if (all(std::byte{0xFF})) return 1;
  if (all(std::byte{0})) return -1;
  return 0;
}

TableSchema::TableSchema(const TableInfo& table) : table_(&table), name_(quoted(table.label)) {
  const auto fields = table.fields();
  // A text field gets a folded shadow when a case-blind key compares it.
  for (int k = 1; k <= table.keyCount(); ++k)
    for (int16_t part : table.key(k).parts())
      if (table.key(k).caseBlind() && fields[static_cast<std::size_t>(part)].storage == Storage::Text &&
          std::find(foldFields_.begin(), foldFields_.end(), part) == foldFields_.end())
        foldFields_.push_back(part);

  columns_ = {"_ptr", "_ver"};
  std::string insertColumns, insertValues;
  for (const FieldInfo& field : fields) {
    columns_.emplace_back(field.name);
    selectList_ += (selectList_.empty() ? "" : ", ") + quoted(field.name);
  }
  selectList_ = "_ptr, _ver, " + selectList_;
  for (int index : foldFields_) columns_.push_back(fmt::format("{}{}", kFoldPrefix, fields[static_cast<std::size_t>(index)].name));
  for (const FieldInfo& memo : table.memos()) {
    columns_.emplace_back(memo.name);
    memoList_ += (memoList_.empty() ? "" : ", ") + quoted(memo.name);
  }
  for (std::size_t i = 2; i < columns_.size(); ++i) {
    insertColumns += (i > 2 ? ", " : "") + quoted(columns_[i]);
    insertValues += i > 2 ? ", ?" : "?";
  }
  insertSql_ = fmt::format("INSERT INTO {} ({}) VALUES ({})", name_, insertColumns, insertValues);

  keyConditions_.resize(static_cast<std::size_t>(table.keyCount()) + 1);
  for (int k = 1; k <= table.keyCount(); ++k) {
    if (!table.key(k).optional()) continue;
    std::string all;
    for (int16_t part : table.key(k).parts()) {
      const FieldInfo& field = fields[static_cast<std::size_t>(part)];
      all += fmt::format("{}{} = {}", all.empty() ? "" : " AND ", quoted(field.name), emptyValue(field));
    }
    keyConditions_[static_cast<std::size_t>(k)] = fmt::format("NOT ({})", all);
  }
}

std::vector<std::string> TableSchema::createStatements(const std::string& schema) const {
  std::string columns = "_ptr INTEGER PRIMARY KEY AUTOINCREMENT, _ver INTEGER NOT NULL DEFAULT 0";
  for (const FieldInfo& field : table_->fields())
    columns += fmt::format(", {} {} NOT NULL DEFAULT ({})", quoted(field.name), sqlType(field), emptyValue(field));
  for (int index : foldFields_)
    columns += fmt::format(", {} TEXT NOT NULL DEFAULT ''",
                           quoted(fmt::format("{}{}", kFoldPrefix, table_->fields()[static_cast<std::size_t>(index)].name)));
  for (const FieldInfo& memo : table_->memos())
    columns += memo.storage == Storage::Bytes
                   ? fmt::format(", {} BLOB NOT NULL DEFAULT ({})", quoted(memo.name), emptyValue(memo))
                   : fmt::format(", {} TEXT NOT NULL DEFAULT ''", quoted(memo.name));

  std::vector<std::string> statements{fmt::format("CREATE TABLE {}.{} ({}) STRICT", schema, name_, columns)};
  for (int k = 1; k <= table_->keyCount(); ++k) {
    const KeyInfo& key = table_->key(k);
    std::string parts;
    for (int c = 0; c < key.componentCount; ++c) parts += (c > 0 ? ", " : "") + keyColumn(k, c);
    const std::string& condition = keyCondition(k);
    // SQLite keeps the rowid (_ptr) as the last column of every index entry.
    statements.push_back(fmt::format("CREATE {}INDEX {}.{} ON {} ({}){}", key.enforcedUnique() ? "UNIQUE " : "", schema,
                                     indexName(k), name_, parts,
                                     condition.empty() ? "" : " WHERE " + condition));
  }
  if (table_->keyCount() >= 1 && table_->key(1).optional())
    statements.push_back(fmt::format("CREATE INDEX {}.{} ON {} ({}) WHERE {}", schema, outsideIndexName(1), name_,
                                     keyColumn(1, 0), outsideCondition(1)));
  return statements;
}

std::string TableSchema::outsideCondition(int key) const {
  const std::string& condition = keyCondition(key);
  return condition.empty() ? std::string() : condition.substr(4);  // "NOT (...)" without its NOT
}

std::string TableSchema::outsideIndexName(int key) const {
  return quoted(fmt::format("{}:{}:outside", table_->label, table_->key(key).name));
}

std::string TableSchema::updateSql(std::span<const int> fields, bool withMemos, bool watched) const {
  std::string assignments;
  const auto all = table_->fields();
  for (int index : fields) assignments += fmt::format("{} = ?, ", quoted(all[static_cast<std::size_t>(index)].name));
  for (int index : fields)
    if (std::find(foldFields_.begin(), foldFields_.end(), index) != foldFields_.end())
      assignments += fmt::format("{} = ?, ", quoted(fmt::format("{}{}", kFoldPrefix, all[static_cast<std::size_t>(index)].name)));
  if (withMemos)
    for (const FieldInfo& memo : table_->memos()) assignments += fmt::format("{} = ?, ", quoted(memo.name));
  return fmt::format("UPDATE {} SET {}_ver = _ver + 1 WHERE _ptr = ?{}", name_, assignments, watched ? " AND _ver = ?" : "");
}

std::string TableSchema::indexName(int key) const {
  return quoted(fmt::format("{}:{}", table_->label, table_->key(key).name));
}

const FieldInfo& TableSchema::component(int key, int component) const {
  return table_->fields()[static_cast<std::size_t>(table_->key(key).components[static_cast<std::size_t>(component)])];
}

bool TableSchema::folded(int key, int component) const {
  return table_->key(key).caseBlind() && this->component(key, component).storage == Storage::Text;
}

std::string TableSchema::keyColumn(int key, int component) const {
  const std::string_view name = this->component(key, component).name;
  return folded(key, component) ? quoted(fmt::format("{}{}", kFoldPrefix, name)) : quoted(name);
}

int TableSchema::bindRecord(sqlite3_stmt* statement, int first, const std::byte* image) const {
  int parameter = first;
  for (const FieldInfo& field : table_->fields()) bindField(statement, parameter++, field, image + field.offset);
  for (int index : foldFields_) {
    const FieldInfo& field = table_->fields()[static_cast<std::size_t>(index)];
    bindFolded(statement, parameter++, field, image + field.offset);
  }
  return parameter;
}

int TableSchema::bindFields(sqlite3_stmt* statement, int first, const std::byte* image,
                            std::span<const int> fields) const {
  int parameter = first;
  const auto all = table_->fields();
  for (int index : fields) {
    const FieldInfo& field = all[static_cast<std::size_t>(index)];
    bindField(statement, parameter++, field, image + field.offset);
  }
  for (int index : fields)
    if (std::find(foldFields_.begin(), foldFields_.end(), index) != foldFields_.end()) {
      const FieldInfo& field = all[static_cast<std::size_t>(index)];
      bindFolded(statement, parameter++, field, image + field.offset);
    }
  return parameter;
}

int TableSchema::bindMemos(sqlite3_stmt* statement, int first, const std::byte* memos) const {
  int parameter = first;
  for (const FieldInfo& memo : table_->memos()) {
    if (memos == nullptr) {
      // A byte memo's column is a BLOB, which a strict table keeps from taking text.
      if (memo.storage == Storage::Bytes) sqlite3_bind_zeroblob(statement, parameter++, static_cast<int>(memo.size));
      else sqlite3_bind_text(statement, parameter++, "", 0, SQLITE_STATIC);
      continue;
    }
    bindField(statement, parameter++, memo, memos + memo.offset);
  }
  return parameter;
}

void TableSchema::bindComponent(sqlite3_stmt* statement, int parameter, int key, int component,
                                const std::byte* image) const {
  const FieldInfo& field = this->component(key, component);
  if (folded(key, component)) {
    bindFolded(statement, parameter, field, image + field.offset);
  } else {
    bindField(statement, parameter, field, image + field.offset);
  }
}

void TableSchema::readRecord(sqlite3_stmt* statement, int first, std::byte* image) const {
  int column = first;
  for (const FieldInfo& field : table_->fields()) readField(statement, column++, field, image + field.offset);
}

void TableSchema::readMemos(sqlite3_stmt* statement, int first, std::byte* memos) const {
  int column = first;
  for (const FieldInfo& memo : table_->memos()) readField(statement, column++, memo, memos + memo.offset);
}

const TableSchema& schemaOf(const TableInfo& table) {
  static std::mutex guard;
  static std::map<const TableInfo*, std::unique_ptr<TableSchema>> schemas;
  const std::lock_guard lock(guard);
  auto& schema = schemas[&table];
  if (!schema) schema = std::make_unique<TableSchema>(table);
  return *schema;
}

}  // namespace corvane::store
