// Parent and record-part answers read from a table's declaration.
#include "modules/gx/tables/declared_hooks.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "modules/gx/tables/field_values.h"
#include "modules/zf/catalogue.h"
#include "runtime/core/text.h"

namespace corvane::declared {
namespace {

using namespace field_values;

// The memo a part carries: part 2 the first memo; nullptr for "Record" and unknown names.
const FieldInfo* memoOfPart(const TableInfo& table, std::size_t part) {
  return part >= 1 && part - 1 < table.memos().size() ? &table.memos()[part - 1] : nullptr;
}

}  // namespace

// The parent is the donor of a fixed table, never one the record names.
void setParent(const RecordRef& record, int32_t recNo) {
  for (const Relation& relation : record.table().details.relations)
    if (relation.type == 1 && relation.fileField.empty()) zfSetRelationRecNo(record, relation.name, recNo);
}

bool nextPart(const RecordRef& record, std::string& part, std::string& value) {
  const auto parts = record.table().details.eventParts;
  std::size_t next = 0;
  if (!clip(part).empty()) {
    const auto at = std::find_if(parts.begin(), parts.end(), [&](const RecordPart& p) { return p.name == clip(part); });
    next = at == parts.end() ? parts.size() : static_cast<std::size_t>(at - parts.begin()) + 1;
  }
  if (next >= parts.size()) return false;
  part = parts[next].name;
  const FieldInfo* memo = memoOfPart(record.table(), next);
  value = memo ? std::string(bytesOf(record.at(*memo), memo->size))
               : std::string(bytesOf(record.record(), record.table().recordSize()));
  return true;
}

void putPart(const RecordRef& record, std::string_view part, std::string_view value) {
  const auto parts = record.table().details.eventParts;
  const auto at = std::find_if(parts.begin(), parts.end(), [&](const RecordPart& p) { return p.name == clip(part); });
  if (at == parts.end()) return;
  const FieldInfo* memo = memoOfPart(record.table(), static_cast<std::size_t>(at - parts.begin()));
  if (memo) return writeText(*memo, record.at(*memo), value);
  std::memcpy(record.record(), value.data(), std::min<std::size_t>(value.size(), record.table().recordSize()));
}

void copyByName(const RecordRef& from, const RecordRef& to, bool memos) {
  const auto copyOne = [&](const FieldInfo& target, const FieldInfo& source) {
    std::byte* at = to.at(target);
    const std::byte* in = from.at(source);
    if (isInteger(target) && isInteger(source)) return writeInteger(target, at, readInteger(source, in));
    if (isInteger(target)) {
      const std::string_view text = trim(bytesOf(in, source.size));
      int64_t number = 0;
      std::from_chars(text.data(), text.data() + text.size(), number);
      return writeInteger(target, at, number);
    }
    if (isInteger(source)) return writeText(target, at, std::to_string(readInteger(source, in)));
    writeText(target, at, bytesOf(in, std::min(source.size, target.size)));
  };
  for (const FieldInfo& target : to.table().fields()) {
    const int index = from.table().fieldIndex(target.name);
    if (index >= 0) copyOne(target, from.table().fields()[static_cast<std::size_t>(index)]);
  }
  if (!memos || from.memos() == nullptr || to.memos() == nullptr) return;
  for (const FieldInfo& target : to.table().memos())
    for (const FieldInfo& source : from.table().memos())
      if (source.name == target.name) copyOne(target, source);
}

}  // namespace corvane::declared

namespace corvane {

void DeclaredTableOwner::DRSETPARENT(int16_t file, int32_t recNo) {
  if (const TableLayer* layer = current(file)) declared::setParent(layer->buffer(), recNo);
}
std::string DeclaredTableOwner::DRGETFILEFIELD(int16_t file, int16_t field) {
  const TableLayer* layer = current(file);
  const FieldInfo* info = layer ? layer->table().fieldByNumber(field) : nullptr;
  if (info && info->storage == Storage::Byte && info->logicalType != kTypeInt)
    return std::string(1, static_cast<char>(*layer->buffer().at(*info)));
  return TableOwner::DRGETFILEFIELD(file, field);
}
bool DeclaredTableOwner::TRGETNEXTPART(int16_t file, std::string& part, std::string& value) {
  return current(file) && declared::nextPart(current(file)->buffer(), part, value);
}
void DeclaredTableOwner::TRPUTPART(int16_t file, std::string_view part, std::string_view value) {
  if (current(file)) declared::putPart(current(file)->buffer(), part, value);
}

}  // namespace corvane
