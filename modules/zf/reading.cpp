// Reading single records into a table's buffer: by key (answered from the
// record cache for look-ups by record number), again from a saved position,
// the current record's position, the read options armed for the next read and
// the per-table read statistics.
#include <array>

#include <fmt/format.h>

#include "modules/gx/ui_services/errors.h"
#include "modules/tr/transactions.h"
#include "modules/zf/record_access.h"
#include "modules/zf/zf.h"
#include "runtime/core/last_error.h"

namespace corvane {

int32_t zfRefuseFileId(int16_t file, std::string_view procedure) {
  if (file > 0 && file < kAnonymousFile) return 0;
  const std::string_view why = file == kAnonymousFile ? "Anonymous file ID" : file < 0 ? "Attempted on old file" : "No FileId";
  return GXDISPLAYERROR(file, fmt::format("{}: {}", procedure, why), kUnknownFileId);
}

ZfTableStats& zfStats(int16_t file) {
  static std::array<ZfTableStats, kLastTable + 1> stats{};
  static ZfTableStats scratch;
  if (file < 1 || file > kLastTable) return scratch = {};
  return stats[static_cast<std::size_t>(file)];
}

int32_t ZFGET(int16_t file, int16_t key, uint8_t noMemo, uint8_t noWatch) {
  if (const int32_t code = zfRefuseFileId(file, "zfGet"); code != 0) return code;
  if (const int32_t code = zfUnsuspend(file); code != 0) return code;
  if (key == 1 && ZFGETRECNO(file) == -1) {
    ZFCLEARRECORD(file);
    ZFPUTRECNO(file, -1);
    return 0;
  }
  ZfTableStats& stats = zfStats(file);
  if (key == 1 && noWatch == 1 && !TRINCLUDED(file, 255, std::nullopt, 0)) {
    ZfThredEntry& thred = zfThred(file);
    thred.WATCHARMED = 0;
    thred.NOMEMOARMED = noMemo;
    if (zfCacheLookup(file)) {
      ++stats.CACHEHITS;
      zfNoMemoDone(file, 0);
      return 0;
    }
    ++stats.CACHEMISSES;
  } else if (key == 1) {
    zfCacheDrop(file);  // read for an update or inside a transaction: the file's own copy counts
  }
  ZFSAVEPOSITION(file, 0);
  zfNoMemoDo(file, noMemo, 0, noWatch, 0);
  ZFGETTHIS(file, key);
  const int32_t code = errorCode();
  zfNoMemoDone(file, code);
  if (code == 0) {
    stats.RECORDREREADS += zfCacheKeep(file) ? 1 : 0;
    ++stats.RECORDREADS;
    return 0;
  }
  if (code == kRecordNotFound) return code;
  return GXDISPLAYERROR(file, "zfGet()", code);
}

void ZFREGET(int16_t file, int16_t key, std::string_view position) {
  if (zfRefuseFileId(file, "zfReget") != 0 || zfUnsuspend(file) != 0) return;
  zfCacheDrop(file);
  zfNoMemoDo(file, 0, 1, 0, 1);
  zfRegetThis(file, key, position);
  const int32_t code = errorCode();
  zfNoMemoDone(file, code);
  ZfTableStats& stats = zfStats(file);
  if (code == 0) stats.RECORDREREADS += zfCacheKeep(file) ? 1 : 0;
  ++stats.RECORDREADS;
  setErrorCode(code);  // the caller inspects the read's own code
}

std::string ZFPOSITION(int16_t file, int16_t key) {
  if (zfRefuseFileId(file, "zfPosition") != 0 || zfUnsuspend(file) != 0) return {};
  return zfPositionThis(file, key);
}

void ZFWATCH(int16_t file) {
  if (zfRefuseFileId(file, "zfWatch") == 0) zfThred(file).WATCHARMED = 1;
}

void ZFNOMEMO(int16_t file) {
  if (zfRefuseFileId(file, "zfNoMemo") == 0) zfThred(file).NOMEMOARMED = 1;
}

void zfNoMemoDo(int16_t file, uint8_t noMemo, uint8_t keepNoMemo, uint8_t noWatch, uint8_t keepWatch) {
  if (zfRefuseFileId(file, "zfNoMemoDo") != 0 || zfUnsuspend(file) != 0) return;
  ZfThredEntry& thred = zfThred(file);
  if (keepNoMemo == 0) thred.NOMEMOARMED = noMemo;
  thred.NOMEMOACTIVE = 0;
  if (keepWatch == 0) thred.WATCHARMED = noWatch == 0 ? 1 : 0;
  thred.WATCHACTIVE = 0;
  if (thred.NOMEMOARMED != 0) ZFNOMEMOTHIS(file);
  // Inside this thread's transaction the store holds the data set: nothing can
  // change under the record, so the driver is not asked to watch.
  if (thred.WATCHARMED != 0 && TRCOMMITTED(0) == 0) zfWatchThis(file);
}

void zfNoMemoDone(int16_t file, int32_t code) {
  if (zfRefuseFileId(file, "zfNoMemoDone") != 0) return;
  ZfThredEntry& thred = zfThred(file);
  if (thred.NOMEMOARMED != 0) {
    thred.NOMEMOARMED = 0;
    thred.NOMEMOACTIVE = code == 0 ? 1 : 0;
  } else {
    thred.NOMEMOACTIVE = 0;
  }
  if (thred.WATCHARMED != 0 || TRCOMMITTED(0) != 0) {
    thred.WATCHARMED = 0;
    thred.WATCHACTIVE = code == 0 ? 1 : 0;
  } else {
    thred.WATCHACTIVE = 0;
  }
}

}  // namespace corvane
