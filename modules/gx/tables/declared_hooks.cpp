// Parent and record-part answers read from a table's declaration.
#include "modules/gx/tables/declared_hooks.h"

#include <algorithm>
#include <cstring>

#include "modules/gx/tables/field_values.h"
#include "modules/zf/table_layer.h"
#include "runtime/core/text.h"

namespace corvane::declared {
namespace {

using namespace field_values;

// The memo a part carries: part 2 the first memo; nullptr for "Record" and unknown names.
const FieldInfo* memoOfPart(const TableInfo& table, std::size_t part) {
  return part >= 1 && part - 1 < table.memos().size() ? &table.memos()[part - 1] : nullptr;
}

}  // namespace

void setParent(const RecordRef& record, int32_t recNo) {
  for (const Relation& relation : record.table().details.relations)
    if (relation.type == 1) zfSetRelationRecNo(record, relation.name, recNo);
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
