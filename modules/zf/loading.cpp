// Loading a record by number into an open table's buffer, with a missing record
// reported once, and the test whether a record number exists.
#include <fmt/format.h>

#include "modules/gx/ui_services/errors.h"
#include "modules/tr/transactions.h"
#include "modules/zf/record_access.h"
#include "modules/zf/table_layer.h"
#include "modules/zf/zf.h"

namespace corvane {

int32_t ZFLOAD(int16_t file, int32_t recNo, uint8_t noMemo, uint8_t noWatch) {
  if (const int32_t code = zfRefuseFileId(file, "zfLoad"); code != 0) return code;
  if (const int32_t code = zfUnsuspend(file); code != 0) return code;
  ZFPUTRECNO(file, recNo);
  const int32_t code = ZFGET(file, 1, noMemo, noWatch);
  if (code != kRecordNotFound) return code;
  const std::string text = fmt::format("zfLoad({})", recNo);
  int32_t reported = code;
  if (recNo > 0 && TRCOMMITTED(0) != 0) reported = GXDISPLAYERROR(file, text, code, false, recNo);
  else if (recNo <= 0 || !TRLOGMISSINGRECORD(file, recNo)) reported = GXDISPLAYERROR(file, text, code);
  ZFCLEARRECORD(file);
  if (recNo > 0) ZFPUTRECNO(file, recNo);
  return reported;
}

uint8_t ZFRECORDEXISTS(int16_t file, int32_t recNo) {
  if (file == 0 || recNo == 0) return 0;
  // Tables whose owners have no table layer yet cannot be read: their records
  // are taken as there.
  const auto* owner = dynamic_cast<const TableOwner*>(ownerOf(file));
  if (owner == nullptr || owner->layerOf(file) == nullptr) return recNo > 0 ? 1 : 0;
  if (ZFOPEN(file) != 0) return 0;
  ZFPUTRECNO(file, recNo);
  zfCacheDrop(file);
  const int32_t code = ZFGET(file, 1, 1, 1);
  if (code != 0 && code != kRecordNotFound) GXDISPLAYERROR(file, "zfRecordExists()", code);
  ZFCLOSE(file);
  return code == 0 ? 1 : 0;
}

}  // namespace corvane
