// Scans through key ranges: starting and restarting a scan, reading on within
// the range fixed by the pro-forma record, building and testing key values
// against the pro-forma, and the duplicate test of the record buffer.
#include <algorithm>
#include <cstring>

#include "modules/common/module.h"
#include "modules/gx/ui_services/errors.h"
#include "modules/tr/transactions.h"
#include "modules/zf/record_access.h"
#include "modules/zf/zf.h"
#include "runtime/core/last_error.h"

namespace corvane {
namespace {

constexpr uint8_t kReservedSite = 255;
constexpr uint8_t kForward = 1;
constexpr uint8_t kBackward = 2;

// Only the writer's site is asked for (an empty mark), once per record read.
bool isPlaceholder(int16_t file) {
  Module* owner = ownerOf(file);
  if (owner == nullptr) return false;
  std::string mark;
  uint8_t site = 0;
  owner->ZFGETWRITEMARK(file, mark, site);
  return site == kReservedSite;
}

// One step of a scan in the direction given; reserved placeholders are passed
// over unless AllRecords.
int16_t readOn(int16_t file, uint8_t allRecords, bool forward) {
  const char* procedure = forward ? "zfNext" : "zfPrevious";
  if (zfRefuseFileId(file, procedure) != 0 || zfUnsuspend(file) != 0) return 0;
  ZFSAVEPOSITION(file, 0);
  ZfThredEntry& thred = zfThred(file);
  thred.DIRECTION = forward ? kForward : kBackward;
  const bool once = allRecords == 1 || ZFHASRECNO(file) == 0;
  int32_t code = 0;
  do {
    // The armed options for this read (zfNoMemoDo with both kept, the table
    // resumed above).
    thred.NOMEMOACTIVE = 0;
    thred.WATCHACTIVE = 0;
    if (thred.NOMEMOARMED != 0) ZFNOMEMOTHIS(file);
    if (thred.WATCHARMED != 0 && TRCOMMITTED(0) == 0) zfWatchThis(file);
    if (forward) ZFNEXTTHIS(file);
    else ZFPREVIOUSTHIS(file);
    code = errorCode();
  } while (!once && code == 0 && isPlaceholder(file));
  zfNoMemoDone(file, code);
  if (code != 0) {
    if (code != kNoMoreRecords) GXDISPLAYERROR(file, forward ? "zfNextThis()" : "zfPreviousThis()", code);
    GXSETERRORCODE(code);
    return 0;
  }
  ZfTableStats& stats = zfStats(file);
  stats.RECORDREREADS += zfCacheKeep(file) ? 1 : 0;
  ++stats.RECORDREADS;
  GXSETERRORCODE(0);
  if (thred.KEYFIXFIELD == 0) return -1;
  return zfCompareKeyThis(file, thred.KEYSEQUENCE, thred.KEYFIXFIELD);
}

// Makes Record (when given) the pro-forma after an interrupted scan has saved its position.
void proformaFrom(int16_t file, std::span<const std::byte> record) {
  if (record.empty()) return;
  ZFSAVEPOSITION(file, 0);
  zfSetProformaThis(file, record);
}

}  // namespace

void ZFSET(int16_t file, int16_t key, uint8_t direction, uint8_t fromCurrent, int16_t lastFixed,
           uint8_t keepProforma) {
  if (zfRefuseFileId(file, "zfSet") != 0) return;
  if (fromCurrent == 1 || lastFixed != 0) keepProforma = 0;
  if (zfUnsuspend(file) != 0) return;
  ZFSAVEPOSITION(file, 0);
  if (keepProforma == 0) zfSetProformaThis(file);
  ZfThredEntry& thred = zfThred(file);
  thred.KEYSEQUENCE = key;
  thred.KEYFIXFIELD = lastFixed;
  thred.DIRECTION = direction == 0 ? kForward : direction;
  if (fromCurrent == 1) {
    // The record itself becomes current, so that the scan starts exactly there
    // among records with equal key values.
    const int32_t recNo = ZFGETRECNO(file);
    ZFNOMEMOTHIS(file);
    ZFGETTHIS(file, 1);
    ZFPUTRECNO(file, recNo);
    zfLoadKeyThis(file, key, 0);
    zfLocateKeyThis(file, key);
  } else {
    zfSetKeyThis(file, key);
    ZFGET0THIS(file);
  }
}

void ZFRESET(int16_t file, int16_t key, uint8_t direction, std::string_view position, int16_t lastFixed,
             uint8_t skipCurrent) {
  if (zfRefuseFileId(file, "zfReset") != 0 || zfUnsuspend(file) != 0) return;
  ZFSAVEPOSITION(file, 0);
  ZfThredEntry& thred = zfThred(file);
  if (!position.empty()) {
    if (thred.KEYSEQUENCE == 0) thred.KEYSEQUENCE = key;
    ZFNOMEMOTHIS(file);
    zfRegetThis(file, thred.KEYSEQUENCE, position);
    zfLocateKeyThis(file, key);
  } else {
    zfSetKeyThis(file, key);
    ZFGET0THIS(file);
  }
  thred.KEYSEQUENCE = key;
  thred.KEYFIXFIELD = lastFixed;
  if (direction != 0) thred.DIRECTION = direction;
  if (skipCurrent == 1) zfSkipThis(file, thred.DIRECTION == kBackward ? -1 : 1);
}

int16_t ZFNEXT(int16_t file, uint8_t allRecords) { return readOn(file, allRecords, true); }
int16_t ZFPREVIOUS(int16_t file, uint8_t allRecords) { return readOn(file, allRecords, false); }

void ZFSETPROFORMA(int16_t file, std::span<const std::byte> record) {
  if (zfUnsuspend(file) != 0) return;
  if (ZFSAVEPOSITION(file, 0) != 0) return;
  zfSetProformaThis(file, record);
}

void ZFLOADKEY(int16_t file, int16_t key, int16_t component, std::span<const std::byte> record) {
  if (zfRefuseFileId(file, "zfLoadKey") != 0 || zfUnsuspend(file) != 0) return;
  proformaFrom(file, record);
  zfLoadKeyThis(file, key, component);
}

int16_t ZFVALIDKEY(int16_t file, int16_t key, int16_t component, std::span<const std::byte> record) {
  if (zfRefuseFileId(file, "zfValidKey") != 0 || zfUnsuspend(file) != 0) return 0;
  proformaFrom(file, record);
  return zfCompareKeyThis(file, key, component);
}

void ZFCLEARKEY(int16_t file, int16_t key, int16_t how, int16_t component) {
  if (zfRefuseFileId(file, "zfClearKey") != 0 || zfUnsuspend(file) != 0) return;
  switch (how) {
    case -1: zfClearKeyLowThis(file, key, component); break;
    case 0: zfClearKeyEmptyThis(file, key, component); break;
    case 1: zfClearKeyHighThis(file, key, component); break;
    default: GXDISPLAYERROR(file, "zfClearKey: called with bad clear value", kErrorInternal); break;
  }
}

std::string ZFKEYFIELDNAME(int16_t file, int16_t field) {
  if (field < 0) return "RecNo";
  Module* owner = ownerOf(file);
  return owner != nullptr ? owner->GXFIELDNAME(file, field) : std::string();
}

namespace {

// The RecNo of a record the buffer duplicates in key Key; 0 when it is fine or
// not checked; -1 when the check failed (the table is closed already).
int32_t duplicateIn(int16_t file, int16_t key, uint8_t isExisting, uint8_t noScan, uint8_t skipUnnumbered) {
  const uint8_t kind = zfKeyKindThis(file, key);
  if (isExisting == 0) ZFGET0THIS(file);
  if (skipUnnumbered == 1 && (kind == 5 || kind == 6 || kind == 7)) {
    int16_t last = 0;
    for (int16_t field = ZFNEXTKEYFIELD(file, key, 0); field != 0; field = ZFNEXTKEYFIELD(file, key, field))
      last = field;
    Module* owner = ownerOf(file);
    const std::string bytes = owner != nullptr && last > 0 ? owner->DRGETFILEFIELD(file, last) : std::string();
    int32_t value = 0;
    std::memcpy(&value, bytes.data(), std::min(bytes.size(), sizeof value));
    if (last < 0) value = ZFGETRECNO(file);
    if (value == 0) return 0;
  }
  const int32_t own = ZFGETRECNO(file);
  if (kind == 3 || kind == 7) {
    if (ZFDUPLICATETHIS(file, key) == 0) return 0;
    ZFGET(file, key, 1, 1);
    const int32_t found = ZFGETRECNO(file);
    if (isExisting == 1 && found == own) return 0;
    return found;
  }
  if ((kind == 1 || kind == 5) && noScan == 0) {
    if (ZFPUSH(file, 0) != 0) return -1;
    ZFSET(file, key, 0, 0, -1, 0);
    for (;;) {
      ZFNOMEMO(file);
      if (ZFNEXT(file, 0) != -1) break;
      if (isExisting == 1 && ZFGETRECNO(file) == own) continue;
      const int32_t found = ZFGETRECNO(file);
      ZFPOP(file, 0);
      return found;
    }
    ZFPOP(file, 0);
  }
  return 0;
}

}  // namespace

int32_t ZFISDUPLICATE(int16_t file, int16_t key, uint8_t isExisting, uint8_t noScan, uint8_t skipUnnumbered) {
  if (zfRefuseFileId(file, "zfIsDuplicate") != 0) return 0;
  if (ZFISQUEUED(file) == 0)
    return GXDISPLAYERROR(file, "zfIsDuplicate: Attempted on non-queued file", kUnknownFileId), 0;
  if (ZFHASRECNO(file) == 0)
    return GXDISPLAYERROR(file, "zfIsDuplicate: Attempted on file with no RecNo", kUnknownFileId), 0;
  if (zfUnsuspend(file) != 0) return 0;
  if (key != 0) {
    const uint8_t kind = zfKeyKindThis(file, key);
    if (kind == 2 || kind == 6) return 0;
  }
  if (ZFOPEN(file) != 0) return 0;
  ZFSAVEPOSITION(file, 0);
  const int16_t first = key != 0 ? key : int16_t{1};
  const int16_t last = key != 0 ? key : ZFLASTKEY(file);
  for (int16_t k = first; k <= last; ++k) {
    const int32_t found = duplicateIn(file, k, isExisting, noScan, skipUnnumbered);
    if (found < 0) break;  // the state could not be saved: nothing more is checked
    if (found > 0) {
      ZFCLOSE(file);
      return found;
    }
  }
  ZFCLOSE(file);
  return 0;
}

}  // namespace corvane
