// The link, parent and record-part hooks of a table answered from its
// declaration: its relations, the tables that may hold links to its records
// and its record parts ("Record", then one part per memo).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/store/table_info.h"

namespace corvane::declared {

// A relation's key type, the key on which its holders are found (the first key
// led by its field), its donor's label; 0 or empty for a name that is none.
// Names compare exactly, trailing blanks aside.
int16_t relationKeyType(const TableInfo& table, std::string_view name);
int16_t relationKey(const TableInfo& table, std::string_view name);
std::string relationDonor(const TableInfo& table, std::string_view name);
// A relation's record number in the record; 0 for a name that is none.
int32_t getRelation(const RecordRef& record, std::string_view name);
void setRelation(const RecordRef& record, std::string_view name, int32_t recNo);
// The relation after Name (the first after an blank name) with the kind it
// reports, its donor's file number and record number: 2; after the last, all
// emptied and 1.
uint8_t nextRelation(const RecordRef& record, std::string& name, uint8_t& kind, int16_t& donorFile, int32_t& recNo);
// Sets the field of the relation to the record's parent (kind 1).
void setParent(const RecordRef& record, int32_t recNo);
// Steps Holder (0 to start) to the next table that may hold links; false and 0 at the end.
bool nextHolder(const TableInfo& table, int16_t& holder);
// The part after Part (the first after a blank one) with its bytes; false after the last.
bool nextPart(const RecordRef& record, std::string& part, std::string& value);
// Puts a part's bytes back; another name changes nothing.
void putPart(const RecordRef& record, std::string_view part, std::string_view value);

}  // namespace corvane::declared
