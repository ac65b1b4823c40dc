// What is particular to the registry table beyond its declaration.
#include "modules/zf/tables/zfr.h"

#include <fmt/format.h>

namespace corvane::zfr {

std::string recordName(const RecordRef& record, int /*style*/) {
  const Record& zfr = record.as<Record>();
  return fmt::format("{},{},{}", static_cast<int>(zfr.Site), trimLeft(zfr.Station.text()), trimLeft(zfr.File.text()));
}

}  // namespace corvane::zfr
