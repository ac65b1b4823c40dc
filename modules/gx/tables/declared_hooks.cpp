// Link, parent and record-part answers read from a table's declaration.
#include "modules/gx/tables/declared_hooks.h"

#include <algorithm>
#include <cstring>

#include "modules/gx/tables/field_values.h"
#include "modules/zf/catalogue.h"
#include "runtime/core/text.h"

namespace corvane::declared {
namespace {

using namespace field_values;

const Relation* relationOf(const TableInfo& table, std::string_view name) {
  name = clip(name);
  for (const Relation& relation : table.details.relations)
    if (relation.name == name) return &relation;
  return nullptr;
}

const FieldInfo* fieldOf(const TableInfo& table, const Relation* relation) {
  const int index = relation ? table.fieldIndex(relation->field) : -1;
  return index < 0 ? nullptr : &table.fields()[static_cast<std::size_t>(index)];
}

// The memo a part carries: part 2 the first memo; nullptr for "Record" and unknown names.
const FieldInfo* memoOfPart(const TableInfo& table, std::size_t part) {
  return part >= 1 && part - 1 < table.memos().size() ? &table.memos()[part - 1] : nullptr;
}

}  // namespace

int16_t relationKeyType(const TableInfo& table, std::string_view name) {
  const Relation* relation = relationOf(table, name);
  return relation ? relation->kind : int16_t{0};
}

int16_t relationKey(const TableInfo& table, std::string_view name) {
  const Relation* relation = relationOf(table, name);
  if (relation == nullptr) return 0;
  const int field = table.fieldIndex(relation->field);
  for (int key = 1; key <= table.keyCount(); ++key)
    if (table.key(key).parts().front() == field) return static_cast<int16_t>(key);
  return 0;
}

std::string relationDonor(const TableInfo& table, std::string_view name) {
  const Relation* relation = relationOf(table, name);
  return relation ? std::string(relation->donor) : std::string();
}

int32_t getRelation(const RecordRef& record, std::string_view name) {
  const FieldInfo* field = fieldOf(record.table(), relationOf(record.table(), name));
  return field ? readInteger(*field, record.at(*field)) : 0;
}

void setRelation(const RecordRef& record, std::string_view name, int32_t recNo) {
  if (const FieldInfo* field = fieldOf(record.table(), relationOf(record.table(), name)))
    writeInteger(*field, record.at(*field), recNo);
}

uint8_t nextRelation(const RecordRef& record, std::string& name, uint8_t& kind, int16_t& donorFile, int32_t& recNo) {
  const auto relations = record.table().details.relations;
  std::size_t next = 0;
  if (!clip(name).empty()) {
    const Relation* current = relationOf(record.table(), name);
    next = current ? static_cast<std::size_t>(current - relations.data()) + 1 : relations.size();
  }
  if (next >= relations.size()) {
    name.clear();
    kind = 0;
    donorFile = 0;
    recNo = 0;
    return 1;
  }
  const Relation& relation = relations[next];
  name = relation.name;
  kind = relation.type;
  donorFile = ZFNUMBER(relation.donor);
  recNo = getRelation(record, relation.name);
  return 2;
}

void setParent(const RecordRef& record, int32_t recNo) {
  for (const Relation& relation : record.table().details.relations)
    if (relation.type == 1) setRelation(record, relation.name, recNo);
}

bool nextHolder(const TableInfo& table, int16_t& holder) {
  const auto holders = table.details.holders;
  auto at = holders.begin();
  if (holder != 0)
    at = std::find_if(holders.begin(), holders.end(), [&](std::string_view label) { return ZFNUMBER(label) == holder; });
  if (holder != 0 && at != holders.end()) ++at;
  holder = at == holders.end() ? int16_t{0} : ZFNUMBER(*at);
  return holder != 0;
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

}  // namespace corvane::declared
