// The parent answer read from a table's declaration, and the copy by field names.
#include "modules/gx/tables/declared_hooks.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "modules/gx/tables/field_values.h"
#include "modules/zf/catalogue.h"
#include "runtime/core/text.h"

namespace corvane::declared {

using namespace field_values;

// The parent is the donor of a fixed table, never one the record names.
void setParent(const RecordRef& record, int32_t recNo) {
  for (const Relation& relation : record.table().details.relations)
    if (relation.type == 1 && relation.fileField.empty()) zfSetRelationRecNo(record, relation.name, recNo);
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

}  // namespace corvane
