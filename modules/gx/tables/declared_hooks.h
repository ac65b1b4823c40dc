// The parent and record-part hooks of a table answered from its declaration:
// its child relations and its record parts ("Record", then one part per memo).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/store/table_info.h"

namespace corvane::declared {

// Sets the field of the relation to the record's parent (kind 1).
void setParent(const RecordRef& record, int32_t recNo);
// The part after Part (the first after a blank one) with its bytes; false after the last.
bool nextPart(const RecordRef& record, std::string& part, std::string& value);
// Puts a part's bytes back; another name changes nothing.
void putPart(const RecordRef& record, std::string_view part, std::string_view value);

}  // namespace corvane::declared
