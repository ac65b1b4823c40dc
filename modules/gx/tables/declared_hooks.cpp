// Link, parent and record-part answers read from a table's declaration.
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

// A relation whose donor is named in the record is found by the label first.
int16_t relationKey(const TableInfo& table, std::string_view name) {
  const Relation* relation = relationOf(table, name);
  if (relation == nullptr) return 0;
  const int field = table.fieldIndex(relation->labelField.empty() ? relation->field : relation->labelField);
  for (int key = 1; key <= table.keyCount(); ++key)
    if (table.key(key).parts().front() == field) return static_cast<int16_t>(key);
  return 0;
}

std::string relationDonor(const RecordRef& record, std::string_view name) {
  const Relation* relation = relationOf(record.table(), name);
  if (relation == nullptr) return {};
  if (relation->labelField.empty()) return std::string(relation->donor);
  const int index = record.table().fieldIndex(relation->labelField);
  if (index < 0) return {};
  const FieldInfo& label = record.table().fields()[static_cast<std::size_t>(index)];
  return std::string(clip(bytesOf(record.at(label), label.size)));
}

void setRelationDonor(const RecordRef& record, std::string_view name, std::string_view label) {
  const Relation* relation = relationOf(record.table(), name);
  const int index = relation && !relation->labelField.empty() ? record.table().fieldIndex(relation->labelField) : -1;
  if (index < 0) return;
  const FieldInfo& field = record.table().fields()[static_cast<std::size_t>(index)];
  writeText(field, record.at(field), label);
}

int32_t getRelation(const RecordRef& record, std::string_view name) {
  const FieldInfo* field = fieldOf(record.table(), relationOf(record.table(), name));
  return field ? readInteger(*field, record.at(*field)) : 0;
}

void setRelation(const RecordRef& record, std::string_view name, int32_t recNo) {
  if (const FieldInfo* field = fieldOf(record.table(), relationOf(record.table(), name)))
    writeInteger(*field, record.at(*field), recNo);
}

uint8_t nextRelation(const RecordRef& record, std::string& name, uint8_t& kind, int16_t& donorFile, int32_t& recNo,
                     std::string& label) {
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
  recNo = getRelation(record, relation.name);
  if (!relation.labelField.empty()) {
    // The donor is whatever table the record names: its label, and 3.
    donorFile = 0;
    label = relationDonor(record, relation.name);
    return 3;
  }
  donorFile = ZFNUMBER(relation.donor);
  return 2;
}

// The parent is the donor of a fixed table, never one the record names.
void setParent(const RecordRef& record, int32_t recNo) {
  for (const Relation& relation : record.table().details.relations)
    if (relation.type == 1 && relation.labelField.empty()) setRelation(record, relation.name, recNo);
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
int16_t DeclaredTableOwner::LSGETRELKEYTYPE(int16_t file, std::string_view relation) {
  return current(file) ? declared::relationKeyType(current(file)->table(), relation) : int16_t{0};
}
int16_t DeclaredTableOwner::LSGETRELKEY(int16_t file, std::string_view relation) {
  return current(file) ? declared::relationKey(current(file)->table(), relation) : int16_t{0};
}
std::string DeclaredTableOwner::LSGETFKFILE(int16_t file, std::string_view relation) {
  return current(file) ? declared::relationDonor(current(file)->buffer(), relation) : std::string();
}
void DeclaredTableOwner::LSSETFKFILE(int16_t file, std::string_view relation, std::string_view label) {
  if (current(file)) declared::setRelationDonor(current(file)->buffer(), relation, label);
}
int32_t DeclaredTableOwner::LSGETFK(int16_t file, std::string_view relation) {
  return current(file) ? declared::getRelation(current(file)->buffer(), relation) : 0;
}
void DeclaredTableOwner::LSSETFK(int16_t file, std::string_view relation, int32_t recNo) {
  if (current(file)) declared::setRelation(current(file)->buffer(), relation, recNo);
}
uint8_t DeclaredTableOwner::LSGETNEXTFK(int16_t file, std::string& relation, uint8_t& kind, int16_t& donorFile,
                                        int32_t& donorRecNo, std::string& label) {
  return current(file) ? declared::nextRelation(current(file)->buffer(), relation, kind, donorFile, donorRecNo, label)
                       : uint8_t{1};
}
bool DeclaredTableOwner::LSNEXTHOLDERFILE(int16_t donorFile, int16_t& holderFile) {
  return current(donorFile) && declared::nextHolder(current(donorFile)->table(), holderFile);
}
bool DeclaredTableOwner::TRGETNEXTPART(int16_t file, std::string& part, std::string& value) {
  return current(file) && declared::nextPart(current(file)->buffer(), part, value);
}
void DeclaredTableOwner::TRPUTPART(int16_t file, std::string_view part, std::string_view value) {
  if (current(file)) declared::putPart(current(file)->buffer(), part, value);
}

}  // namespace corvane
