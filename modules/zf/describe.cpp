// Record descriptions. Stand-in: a description names the
// table and the record number, until the file system and the record names arrive.
#include "modules/zf/zf.h"
#include "runtime/core/text.h"

namespace corvane {

std::string ZFDESCRIBE(std::string_view table, int32_t recNo, bool /*flag*/) {
  return std::string(trim(table)) + " " + std::to_string(recNo);
}

uint8_t ZFRECORDEXISTS(int16_t file, int32_t recNo) { return file != 0 && recNo > 0; }

}  // namespace corvane
