// How a declared table lies in SQLite: its columns (one per field, folded
// shadow columns for case-blind keys, memos), the SQL that makes it, and the
// conversion of record images to and from statement values. Internal to the store.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "runtime/store/table_info.h"

struct sqlite3_stmt;

namespace corvane::store {

// Text as a case-blind key compares it: ASCII and Latin-1 letters in upper case.
std::string foldText(std::string_view text);

// The extreme a key component holds: +1 its highest value, -1 its lowest, 0 neither.
int extremeOf(const FieldInfo& field, const std::byte* at);

class TableSchema {
 public:
  explicit TableSchema(const TableInfo& table);

  const TableInfo& table() const { return *table_; }
  const std::string& name() const { return name_; }  // quoted table name

  // CREATE TABLE and CREATE INDEX statements, for schema Schema ("main", "copy").
  std::vector<std::string> createStatements(const std::string& schema) const;
  // Column names in table order, as PRAGMA table_info lists them.
  const std::vector<std::string>& columns() const { return columns_; }

  // "_ptr, _ver, <fields>": what a read selects; fields start at column 2.
  const std::string& selectList() const { return selectList_; }
  const std::string& memoList() const { return memoList_; }  // the memo columns
  const std::string& insertSql() const { return insertSql_; }
  // Sets the fields of Fields (indexes into the field list, with their folded
  // shadows) and the memos when withMemos; binds those fields first (bindFields),
  // then memos, then _ptr and (watched) _ver.
  std::string updateSql(std::span<const int> fields, bool withMemos, bool watched) const;

  // The quoted name of key Key's index.
  std::string indexName(int key) const;
  // The column a key component is compared on (the folded one for text of a case-blind key).
  std::string keyColumn(int key, int component) const;
  // The condition every read of an optional key repeats; empty for other keys.
  const std::string& keyCondition(int key) const { return keyConditions_[static_cast<std::size_t>(key)]; }
  // The records an optional key leaves out: all its components empty; empty for
  // other keys. Key 1's left-out records have an index of their own, so that
  // whether there are any is one seek however large the table.
  std::string outsideCondition(int key) const;
  std::string outsideIndexName(int key) const;

  // Binds the record's fields (and folded shadows) from parameter First on;
  // answers the next free parameter.
  int bindRecord(sqlite3_stmt* statement, int first, const std::byte* image) const;
  // Binds only the fields of Fields and their folded shadows, as updateSql lists them.
  int bindFields(sqlite3_stmt* statement, int first, const std::byte* image, std::span<const int> fields) const;
  int bindMemos(sqlite3_stmt* statement, int first, const std::byte* memos) const;
  // Binds one key component's value from a record image.
  void bindComponent(sqlite3_stmt* statement, int parameter, int key, int component, const std::byte* image) const;
  // Reads the fields from column First on into Image.
  void readRecord(sqlite3_stmt* statement, int first, std::byte* image) const;
  void readMemos(sqlite3_stmt* statement, int first, std::byte* memos) const;

 private:
  const FieldInfo& component(int key, int component) const;
  bool folded(int key, int component) const;

  const TableInfo* table_;
  std::string name_;
  std::vector<std::string> columns_;
  std::vector<int> foldFields_;  // text fields with a shadow column
  std::string selectList_;
  std::string memoList_;
  std::string insertSql_;
  std::vector<std::string> keyConditions_;  // by key number; [0] empty
};

// The schema of a table, made once per process.
const TableSchema& schemaOf(const TableInfo& table);

// A name in double quotes.
std::string quoted(std::string_view name);

}  // namespace corvane::store
