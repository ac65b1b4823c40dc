// The link hooks of every table owner, read from the table's declaration: its
// relations (the holder's side) and the tables that may hold links to its
// records (the donor's side).
#include <algorithm>

#include "modules/gx/tables/field_values.h"
#include "modules/zf/table_layer.h"
#include "modules/zf/zf.h"
#include "modules/zv/catalogue.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {

using namespace field_values;

// Kinds whose donor table is named in the record: by label, or by a type.
bool labelled(const Relation& relation) { return relation.kind == 3 || relation.kind == 4; }
bool typed(const Relation& relation) { return relation.kind == 6; }
constexpr std::size_t kLabelSize = 3;
constexpr std::size_t kTypeNameSize = 8;

const Relation* relationOf(const TableInfo& table, std::string_view name) {
  name = clip(name);
  for (const Relation& relation : table.details.relations)
    if (relation.name == name) return &relation;
  return nullptr;
}

const FieldInfo* fieldNamed(const TableInfo& table, std::string_view name) {
  const int index = name.empty() ? -1 : table.fieldIndex(name);
  return index < 0 ? nullptr : &table.fields()[static_cast<std::size_t>(index)];
}

// The donor label or type name the record holds for the relation, clipped.
std::string storedDonor(const RecordRef& record, const Relation& relation) {
  const FieldInfo* field = fieldNamed(record.table(), relation.fileField);
  return field ? std::string(clip(bytesOf(record.at(*field), field->size))) : std::string();
}

// The record's own buffer of one of the owner's tables; nullptr for any other file.
const TableLayer* layerFor(const TableOwner& owner, int16_t file) { return file > 0 ? owner.layerOf(file) : nullptr; }

}  // namespace

int32_t zfRelationRecNo(const RecordRef& record, std::string_view relation) {
  const Relation* declared = relationOf(record.table(), relation);
  const FieldInfo* field = declared ? fieldNamed(record.table(), declared->field) : nullptr;
  return field ? readInteger(*field, record.at(*field)) : 0;
}

void zfSetRelationRecNo(const RecordRef& record, std::string_view relation, int32_t recNo) {
  const Relation* declared = relationOf(record.table(), relation);
  if (const FieldInfo* field = declared ? fieldNamed(record.table(), declared->field) : nullptr)
    writeInteger(*field, record.at(*field), recNo);
}

std::string zfRelationFile(const RecordRef& record, std::string_view relation) {
  const Relation* declared = relationOf(record.table(), relation);
  return declared ? storedDonor(record, *declared) : std::string();
}

int16_t TableOwner::LSGETRELKEYTYPE(int16_t file, std::string_view relation) {
  const TableLayer* layer = layerFor(*this, file);
  const Relation* declared = layer ? relationOf(layer->table(), relation) : nullptr;
  return declared ? declared->kind : int16_t{0};
}

// The first key led by the link fields: the donor's label or type name first
// where the record names its donor table, then the record number.
int16_t TableOwner::LSGETRELKEY(int16_t file, std::string_view relation) {
  const TableLayer* layer = layerFor(*this, file);
  const Relation* declared = layer ? relationOf(layer->table(), relation) : nullptr;
  if (declared == nullptr) return 0;
  const TableInfo& table = layer->table();
  std::vector<int16_t> leading;
  if ((labelled(*declared) || typed(*declared)) && !declared->fileField.empty())
    leading.push_back(static_cast<int16_t>(table.fieldIndex(declared->fileField)));
  leading.push_back(static_cast<int16_t>(table.fieldIndex(declared->field)));
  for (int key = 1; key <= table.keyCount(); ++key) {
    const auto parts = table.key(key).parts();
    if (parts.size() >= leading.size() && std::equal(leading.begin(), leading.end(), parts.begin()))
      return static_cast<int16_t>(key);
  }
  return 0;
}

int32_t TableOwner::LSGETFK(int16_t file, std::string_view relation) {
  const TableLayer* layer = layerFor(*this, file);
  return layer ? zfRelationRecNo(layer->buffer(), relation) : 0;
}

void TableOwner::LSSETFK(int16_t file, std::string_view relation, int32_t recNo) {
  if (const TableLayer* layer = layerFor(*this, file)) zfSetRelationRecNo(layer->buffer(), relation, recNo);
}

std::string TableOwner::LSGETFKFILE(int16_t file, std::string_view relation) {
  const TableLayer* layer = layerFor(*this, file);
  const Relation* declared = layer ? relationOf(layer->table(), relation) : nullptr;
  if (declared == nullptr) return {};
  if (labelled(*declared)) return storedDonor(layer->buffer(), *declared);
  if (typed(*declared)) {
    const int16_t keyed = ZVTYPEKEYFILE(storedDonor(layer->buffer(), *declared));
    return keyed > 0 && keyed <= kLastTable ? ZFLABEL(keyed) : std::string();
  }
  return std::string(declared->donor);
}

void TableOwner::LSSETFKFILE(int16_t file, std::string_view relation, std::string_view label) {
  const TableLayer* layer = layerFor(*this, file);
  const Relation* declared = layer ? relationOf(layer->table(), relation) : nullptr;
  if (declared == nullptr || !(labelled(*declared) || typed(*declared))) return;
  const RecordRef record = layer->buffer();
  if (const FieldInfo* field = fieldNamed(record.table(), declared->fileField))
    writeText(*field, record.at(*field), label.substr(0, labelled(*declared) ? kLabelSize : kTypeNameSize));
}

uint8_t TableOwner::LSGETNEXTFK(int16_t file, std::string& relation, uint8_t& kind, int16_t& donorFile,
                                int32_t& donorRecNo, std::string& label) {
  const TableLayer* layer = layerFor(*this, file);
  // Another owner's file: the family's answer, outputs left as they were.
  if (layer == nullptr) return Module::LSGETNEXTFK(file, relation, kind, donorFile, donorRecNo, label);
  const auto relations = layer->table().details.relations;
  std::size_t next = 0;
  if (!clip(relation).empty()) {
    const Relation* current = relationOf(layer->table(), relation);
    next = current ? static_cast<std::size_t>(current - relations.data()) + 1 : relations.size();
  }
  if (next >= relations.size()) {
    relation.clear();
    kind = 0;
    donorFile = 0;
    donorRecNo = 0;
    return 1;
  }
  const Relation& declared = relations[next];
  const RecordRef record = layer->buffer();
  relation = declared.name;
  kind = declared.type;
  donorRecNo = zfRelationRecNo(record, declared.name);
  if (labelled(declared) || typed(declared)) {
    donorFile = 0;  // the caller finds the table from the label or type
    label = storedDonor(record, declared);
    label.resize(labelled(declared) ? kLabelSize : kTypeNameSize, ' ');
    return labelled(declared) ? 3 : 4;
  }
  donorFile = ZFNUMBER(declared.donor);
  return 2;
}

bool TableOwner::LSNEXTHOLDERFILE(int16_t donorFile, int16_t& holderFile) {
  const TableLayer* layer = layerFor(*this, donorFile);
  if (layer == nullptr) return Module::LSNEXTHOLDERFILE(donorFile, holderFile);
  const auto holders = layer->table().details.holders;
  auto at = holders.begin();
  if (holderFile != 0) {
    at = std::find_if(holders.begin(), holders.end(),
                      [&](std::string_view label) { return ZFNUMBER(label) == holderFile; });
    if (at != holders.end()) ++at;
  }
  holderFile = at == holders.end() ? int16_t{0} : ZFNUMBER(*at);
  return holderFile != 0;
}

}  // namespace corvane
