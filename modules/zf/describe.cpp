// Stand-in record description: the table and the record number.
#include <fmt/format.h>

#include "modules/zf/zf.h"

namespace corvane {

std::string ZFDESCRIBE(std::string_view table, int32_t recNo, uint8_t /*flag*/) {
  return fmt::format("{}:{}", table, recNo);
}

}  // namespace corvane
