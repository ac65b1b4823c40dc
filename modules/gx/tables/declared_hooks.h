// The parent and record-part hooks of a table answered from its declaration:
// its child relations and its record parts ("Record", then one part per memo).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "modules/zf/table_layer.h"
#include "runtime/store/table_info.h"

namespace corvane {

// A table owner whose parent and record-part hooks and field reads answer from
// its tables' declarations (older layouts, with negative numbers, have none);
// the link hooks are every table owner's.
class DeclaredTableOwner : public TableOwner {
 public:
  using TableOwner::TableOwner;

  void DRSETPARENT(int16_t file, int32_t recNo) override;
  // A BYTE that is no Int travels as its one byte.
  std::string DRGETFILEFIELD(int16_t file, int16_t field) override;
  bool TRGETNEXTPART(int16_t file, std::string& part, std::string& value) override;
  void TRPUTPART(int16_t file, std::string_view part, std::string_view value) override;

 protected:
  // The layer of one of the owner's tables; nullptr for an older layout or another file.
  TableLayer* current(int16_t file) const { return file > 0 ? layerOf(file) : nullptr; }
};

}  // namespace corvane

namespace corvane::declared {

// Sets the field of the relation to the record's parent (kind 1, a fixed donor).
void setParent(const RecordRef& record, int32_t recNo);
// The part after Part (the first after a blank one) with its bytes; false after the last.
bool nextPart(const RecordRef& record, std::string& part, std::string& value);
// Puts a part's bytes back; another name changes nothing.
void putPart(const RecordRef& record, std::string_view part, std::string_view value);
// Copies every field of To, and with Memos every memo, from the field of the
// same name in From, converted to its own storage; a field without namesake
// keeps its value (the copy from an older layout).
void copyByName(const RecordRef& from, const RecordRef& to, bool memos);

}  // namespace corvane::declared
