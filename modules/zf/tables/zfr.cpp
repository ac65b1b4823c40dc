// What is particular to the registry table beyond its declaration.
#include "modules/zf/tables/zfr.h"

#include <fmt/format.h>

#include "runtime/core/text.h"

namespace corvane::zfr {

std::string recordName(const RecordRef& record, int /*style*/) {
  const Record& zfr = record.as<Record>();
  return fmt::format("{},{},{}", static_cast<int>(zfr.Site), trim(zfr.Station.view()), trim(zfr.File.view()));
}

}  // namespace corvane::zfr

namespace corvane {

TableLayer& zfrLayer() {
  static TableLayer layer{zfr::table, {.recNoComponent = -2, .writeMark = false}};
  return layer;
}

}  // namespace corvane
