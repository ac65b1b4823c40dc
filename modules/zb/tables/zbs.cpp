// What is particular to the header table beyond its declaration.
#include "modules/zb/tables/zbs.h"

namespace corvane::zbs {

std::string recordName(const RecordRef& record, int /*style*/) {
  return std::to_string(record.as<Record>().RecNo);
}

}  // namespace corvane::zbs
