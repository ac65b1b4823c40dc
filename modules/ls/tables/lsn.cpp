// What is particular to the serial-number table beyond its declaration.
#include "modules/ls/tables/lsn.h"

#include <fmt/format.h>

#include "modules/zv/entry_points.h"
#include "runtime/core/text.h"

namespace corvane::lsn {

std::string recordName(const RecordRef& record, int /*style*/) {
  const Record& lsn = record.as<Record>();
  std::string file;
  ZVFORMAT(kTypeFileNam, std::string(lsn.File.clipped()), file, 0);
  return fmt::format("{},{}", clip(file), static_cast<int32_t>(lsn.Serial));
}

}  // namespace corvane::lsn

namespace corvane {

TableLayer& lsnLayer() {
  static TableLayer layer{lsn::table, {.recNoComponent = -2, .writeMark = true, .numberWhenTaken = true}};
  return layer;
}

}  // namespace corvane
