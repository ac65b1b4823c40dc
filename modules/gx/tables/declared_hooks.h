// The link, parent and record-part hooks of a table answered from its
// declaration: its relations, the tables that may hold links to its records
// and its record parts ("Record", then one part per memo).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "modules/zf/table_layer.h"
#include "runtime/store/table_info.h"

namespace corvane {

// A table owner whose link, parent and record-part hooks and field reads answer
// from its tables' declarations (older layouts, with negative numbers, have none).
class DeclaredTableOwner : public TableOwner {
 public:
  using TableOwner::TableOwner;

  void DRSETPARENT(int16_t file, int32_t recNo) override;
  // A BYTE that is no Int travels as its one byte.
  std::string DRGETFILEFIELD(int16_t file, int16_t field) override;
  int16_t LSGETRELKEYTYPE(int16_t file, std::string_view relation) override;
  int16_t LSGETRELKEY(int16_t file, std::string_view relation) override;
  std::string LSGETFKFILE(int16_t file, std::string_view relation) override;
  void LSSETFKFILE(int16_t file, std::string_view relation, std::string_view label) override;
  int32_t LSGETFK(int16_t file, std::string_view relation) override;
  void LSSETFK(int16_t file, std::string_view relation, int32_t recNo) override;
  uint8_t LSGETNEXTFK(int16_t file, std::string& relation, uint8_t& kind, int16_t& donorFile, int32_t& donorRecNo,
                      std::string& label) override;
  bool LSNEXTHOLDERFILE(int16_t donorFile, int16_t& holderFile) override;
  bool TRGETNEXTPART(int16_t file, std::string& part, std::string& value) override;
  void TRPUTPART(int16_t file, std::string_view part, std::string_view value) override;

 protected:
  // The layer of one of the owner's tables; nullptr for an older layout or another file.
  TableLayer* current(int16_t file) const { return file > 0 ? layerOf(file) : nullptr; }
};

}  // namespace corvane

namespace corvane::declared {

// A relation's key type, the key on which its holders are found (the first key
// led by its field), its donor's label; 0 or empty for a name that is none.
// Names compare exactly, trailing blanks aside.
// A relation whose donor table the record names (by label) is found by the
// first key led by the label; its donor is the label the record holds.
int16_t relationKeyType(const TableInfo& table, std::string_view name);
int16_t relationKey(const TableInfo& table, std::string_view name);
std::string relationDonor(const RecordRef& record, std::string_view name);
// Stores the donor's label of a relation whose record names it; nothing for another.
void setRelationDonor(const RecordRef& record, std::string_view name, std::string_view label);
// A relation's record number in the record; 0 for a name that is none.
int32_t getRelation(const RecordRef& record, std::string_view name);
void setRelation(const RecordRef& record, std::string_view name, int32_t recNo);
// The relation after Name (the first after an blank name) with the kind it
// reports, its donor's file number and record number: 2; for a donor the
// record names, file 0 and the label in Label: 3; after the last, all emptied
// and 1 (Label left as it was).
uint8_t nextRelation(const RecordRef& record, std::string& name, uint8_t& kind, int16_t& donorFile, int32_t& recNo,
                     std::string& label);
// Sets the field of the relation to the record's parent (kind 1, a fixed donor).
void setParent(const RecordRef& record, int32_t recNo);
// Steps Holder (0 to start) to the next table that may hold links; false and 0 at the end.
bool nextHolder(const TableInfo& table, int16_t& holder);
// The part after Part (the first after a blank one) with its bytes; false after the last.
bool nextPart(const RecordRef& record, std::string& part, std::string& value);
// Puts a part's bytes back; another name changes nothing.
void putPart(const RecordRef& record, std::string_view part, std::string_view value);
// Copies every field of To, and with Memos every memo, from the field of the
// same name in From, converted to its own storage; a field without namesake
// keeps its value (the copy from an older layout).
void copyByName(const RecordRef& from, const RecordRef& to, bool memos);

}  // namespace corvane::declared
