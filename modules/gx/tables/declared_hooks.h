// The parent hook of a table answered from its declaration (its child
// relations), and the copy of a record from an older layout by field names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "modules/zf/table_layer.h"
#include "runtime/store/table_info.h"

namespace corvane {

// A table owner whose parent hook and field reads answer from its tables'
// declarations (older layouts, with negative numbers, have none); the link and
// record-part hooks are every table owner's.
class DeclaredTableOwner : public TableOwner {
 public:
  using TableOwner::TableOwner;

  void DRSETPARENT(int16_t file, int32_t recNo) override;
  // A BYTE that is no Int travels as its one byte.
  std::string DRGETFILEFIELD(int16_t file, int16_t field) override;

 protected:
  // The layer of one of the owner's tables; nullptr for an older layout or another file.
  TableLayer* current(int16_t file) const { return file > 0 ? layerOf(file) : nullptr; }
};

}  // namespace corvane

namespace corvane::declared {

// Sets the field of the relation to the record's parent (kind 1, a fixed donor).
void setParent(const RecordRef& record, int32_t recNo);
// Copies every field of To, and with Memos every memo, from the field of the
// same name in From, converted to its own storage; a field without namesake
// keeps its value (the copy from an older layout).
void copyByName(const RecordRef& from, const RecordRef& to, bool memos);

}  // namespace corvane::declared
