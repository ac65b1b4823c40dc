// Routing of every table operation and per-table service to the table's owner
// through the owner map: the single file operations, the record services, the
// update triggers, the key services and positions. Each answers for a file
// number without owner as the file system promises its callers.
#include <charconv>

#include <fmt/format.h>

#include "modules/common/module.h"
#include "modules/common/module_list.h"
#include "modules/gx/gx.h"
#include "modules/zf/table_layer.h"
#include "modules/zf/zf.h"
#include "modules/zu/zu.h"
#include "modules/zv/entry_points.h"
#include "modules/zx/glob.h"
#include "modules/zx/zx.h"
#include "runtime/core/last_error.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {

constexpr std::size_t kWriteDopeSize = 12;

// Sends a file operation to the owner; with OldLayouts a negative id goes to
// the upgrade system's copy of the table.
int32_t fileDo(int16_t file, FileOp op, int16_t arg, bool oldLayouts = false) {
  if (oldLayouts && file < 0) return ZUOLDFILEDO(file, op, arg);
  Module* owner = ownerOf(file);
  return owner ? owner->ZFFILEDO(file, op, arg) : 0;
}

std::string keyDo(KeyOp op, int16_t file, int16_t key, int16_t field) {
  Module* owner = ownerOf(file);
  return owner ? owner->ZFKEYDO(op, file, key, field) : std::string();
}

int16_t asNumber(std::string_view text) {
  text = trim(text);
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return static_cast<int16_t>(value);
}

void putLong(std::string& bytes, std::size_t at, int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

int32_t getLong(std::string_view bytes, std::size_t at) {
  uint32_t bits = 0;
  for (std::size_t i = 0; i < 4 && at + i < bytes.size(); ++i)
    bits |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return static_cast<int32_t>(bits);
}

}  // namespace

Module* ownerOf(int16_t file) {
  if (file <= kNoFile || file >= kAnonymousFile) return nullptr;
  const int index = zx_glob.ZXMODULEMAP[static_cast<std::size_t>(file)];
  if (index < 1 || index > kModuleCount) return nullptr;
  return &moduleAt(index);
}

// ---- Single file operations
void ZFOPENTHIS(int16_t file, uint8_t mode) { fileDo(file, kOpOpen, mode, true); }
void ZFLOCKTHIS(int16_t file, int16_t seconds) { fileDo(file, kOpLock, seconds); }
void ZFCLOSETHIS(int16_t file) { fileDo(file, kOpClose, 0, true); }
void zfCreateThis(int16_t file) { fileDo(file, kOpCreate, 0); }
void zfWatchThis(int16_t file) { fileDo(file, kOpWatch, 0); }
void ZFADDTHIS(int16_t file) { fileDo(file, kOpAdd, 0); }
void ZFPUTTHIS(int16_t file) { fileDo(file, kOpPut, 0); }
// A record deleted: the display texts of types keyed by the table and the
// record's descriptions may name it.
void zfDeleteThis(int16_t file) {
  const int32_t recNo = file > 0 ? ZFGETRECNO(file) : 0;
  fileDo(file, kOpDelete, 0);
  if (file <= 0 || errorCode() != 0) return;
  zfDropDescriptions(file, recNo);
  ZVUNFORMAT(file, recNo);
}
void ZFNEXTTHIS(int16_t file) { fileDo(file, kOpNext, 0, true); }
void ZFPREVIOUSTHIS(int16_t file) { fileDo(file, kOpPrevious, 0, true); }
void ZFGET0THIS(int16_t file) { fileDo(file, kOpGet0, 0); }
void ZFSETPHYSICAL(int16_t file) { fileDo(file, kOpSetPhysical, 0, true); }
void zfSetKeyThis(int16_t file, int16_t key) { fileDo(file, kOpSetKey, key); }
void zfEmptyThis(int16_t file) { fileDo(file, kOpEmpty, 0); }
void ZFAPPENDTHIS(int16_t file) { fileDo(file, kOpAppend, 0); }
void ZFUNLOCKTHIS(int16_t file) { fileDo(file, kOpUnlock, 0); }
void ZFGETTHIS(int16_t file, int16_t key) { fileDo(file, kOpGetKey, key); }
void zfLocateKeyThis(int16_t file, int16_t key) { fileDo(file, kOpLocateKey, key); }
void zfClearRecordThis(int16_t file, uint8_t keepKeys) { fileDo(file, kOpClearRecord, keepKeys); }
void zfMakeRecordThis(int16_t file) {
  if (zfUnsuspend(file) == 0) fileDo(file, kOpMakeRecord, 0);
}
void ZFSTREAMTHIS(int16_t file) { fileDo(file, kOpStream, 0); }
void ZFFLUSHTHIS(int16_t file) { fileDo(file, kOpFlush, 0); }
void zfBuildThis(int16_t file, int16_t key) { fileDo(file, kOpBuild, key, true); }
void ZFNOMEMOTHIS(int16_t file) { fileDo(file, kOpNoMemo, 0); }
void ZFLOGOUTTHIS(int16_t file) { fileDo(file, kOpLogout, file); }
void ZFUNLOGOUTTHIS(int16_t file) { fileDo(file, kOpLogout, -1); }
// Callers pass 1 and -1; the count travels as the hook's SHORT argument.
void zfSkipThis(int16_t file, int32_t count) { fileDo(file, kOpSkip, static_cast<int16_t>(count)); }

Connection* zfConnectionThis(int16_t file) {
  const auto* owner = dynamic_cast<const TableOwner*>(ownerOf(file));
  const TableLayer* layer = owner != nullptr ? owner->layerOf(file) : nullptr;
  return layer != nullptr ? layer->connection() : nullptr;
}

bool zfLockedElsewhere(int16_t file) {
  const auto* owner = dynamic_cast<const TableOwner*>(ownerOf(file));
  const TableLayer* layer = owner != nullptr ? owner->layerOf(file) : nullptr;
  return layer != nullptr && layer->lockedElsewhere();
}

// ---- Record services
void zfPutWriteMark(int16_t file, int32_t date, int32_t clock, int32_t serial, uint8_t site) {
  Module* owner = ownerOf(file);
  if (!owner) return;
  std::string mark(kWriteDopeSize, '\0');
  putLong(mark, 0, date);
  putLong(mark, 4, clock);
  putLong(mark, 8, serial);
  owner->ZFPUTWRITEMARK(file, mark, site);
}

void ZFGETWRITEMARK(int16_t file, int32_t& date, int32_t& clock, int32_t& serial, uint8_t& site) {
  date = clock = serial = 0;
  site = 0;
  Module* owner = ownerOf(file);
  if (!owner) return;
  std::string mark(kWriteDopeSize, '\0');
  owner->ZFGETWRITEMARK(file, mark, site);
  date = getLong(mark, 0);
  clock = getLong(mark, 4);
  serial = getLong(mark, 8);
}

void ZFPUTRECNO(int16_t file, int32_t recNo) {
  if (Module* owner = ownerOf(file)) owner->ZFPUTRECNO(file, recNo);
}

int32_t ZFGETRECNO(int16_t file) {
  Module* owner = ownerOf(file);
  return owner ? owner->ZFGETRECNO(file) : 0;
}

void ZFPUTNAME(int16_t file, std::string_view name) {
  if (file < 0) return ZUOLDPUTNAME(file, name);
  if (Module* owner = ownerOf(file)) owner->ZFPUTNAME(file, name);
}

std::string ZFGETNAME(int16_t file) {
  Module* owner = ownerOf(file);
  return owner ? std::string(clip(owner->ZFGETNAME(file))) : std::string();
}

void zfRenameThis(int16_t file, std::string_view newName) {
  if (file < 0) return ZUOLDRENAMETHIS(file, newName);
  if (Module* owner = ownerOf(file)) owner->ZFRENAMETHIS(file, newName);
}

std::string zfSendThis(int16_t file, std::string_view command) {
  if (file < 0) return ZUOLDSENDTHIS(file, command);
  Module* owner = ownerOf(file);
  return owner ? owner->ZFSENDTHIS(file, command) : std::string();
}

std::string zfRecordName(int16_t file, uint8_t prefix) {
  Module* owner = ownerOf(file);
  return owner ? owner->ZFRECORDNAME(file, prefix) : fmt::format("Unknown file [{}]", file);
}

int32_t ZFRECORDS(int16_t file, int16_t key) {
  if (file < 0) return ZUOLDFILEDO(file, kOpRecords, key);
  Module* owner = ownerOf(file);
  if (!owner) return 0;
  if (const int32_t resumed = zfUnsuspend(file); resumed != 0) return resumed;
  return owner->ZFFILEDO(file, kOpRecords, key);
}

int32_t ZFRECORDSIZE(int16_t file) { return fileDo(file, kOpRecordSize, 0); }

uint8_t ZFDUPLICATETHIS(int16_t file, int16_t key) {
  Module* owner = ownerOf(file);
  return owner ? static_cast<uint8_t>(owner->ZFFILEDO(file, kOpDuplicateCheck, key)) : 1;
}

uint8_t zfKeyKindThis(int16_t file, int16_t key) { return static_cast<uint8_t>(fileDo(file, kOpKeyKind, key)); }

void zfCacheDepth(int16_t file, int32_t& bytes, int32_t& count) {
  bytes = count = 0;
  if (Module* owner = ownerOf(file)) owner->ZFCACHEDEPTH(file, bytes, count);
}

void zfCacheFlush(int16_t file, int32_t keep, int32_t age, int32_t& delta) {
  delta = 0;
  Module* owner = ownerOf(file);
  if (!owner) return;
  owner->ZFCACHEFLUSH(file, keep, age, delta);
  GXSETERRORCODE(0);
}

uint8_t zfCacheUnget(int16_t file, int32_t& delta) {
  delta = 0;
  Module* owner = ownerOf(file);
  return owner && owner->ZFCACHEUNGET(file, delta) ? 1 : 0;
}

uint8_t zfCacheGet(int16_t file, int32_t& delta) {
  delta = 0;
  Module* owner = ownerOf(file);
  return owner && owner->ZFCACHEGET(file, delta) ? 1 : 0;
}

uint8_t zfCachePut(int16_t file, int32_t& delta) {
  delta = 0;
  Module* owner = ownerOf(file);
  if (!owner) return 0;
  const bool replaced = owner->ZFCACHEPUT(file, delta);
  GXSETERRORCODE(0);
  return replaced ? 1 : 0;
}

int32_t zfPopState(int16_t file, uint8_t mode) {
  Module* owner = ownerOf(file);
  return owner ? owner->ZFFILEPOP(file, mode) : kUnknownFileId;
}

int32_t zfPushState(int16_t file, uint8_t mode) {
  Module* owner = ownerOf(file);
  return owner ? owner->ZFFILEPUSH(file, mode) : kUnknownFileId;
}

// ---- Update triggers, key services and positions
int32_t zfWhenDispatch(int16_t file, int16_t stage) {
  Module* owner = ownerOf(file);
  return owner ? owner->WHENDISPATCHER(file, stage) : 0;
}

std::string ZFKEYNAME(int16_t file, int16_t key) { return keyDo(kKeyName, file, key, 0); }
void zfLoadKeyThis(int16_t file, int16_t key, int16_t field) { keyDo(kKeyLoad, file, key, field); }
int16_t zfCompareKeyThis(int16_t file, int16_t key, int16_t field) {
  return asNumber(keyDo(kKeyCompare, file, key, field));
}
int16_t ZFNEXTKEYFIELD(int16_t file, int16_t key, int16_t field) {
  return asNumber(keyDo(kKeyNextField, file, key, field));
}
void zfClearKeyEmptyThis(int16_t file, int16_t key, int16_t field) { keyDo(kKeyClearEmpty, file, key, field); }
void zfClearKeyHighThis(int16_t file, int16_t key, int16_t field) { keyDo(kKeyClearHigh, file, key, field); }
void zfClearKeyLowThis(int16_t file, int16_t key, int16_t field) { keyDo(kKeyClearLow, file, key, field); }

void zfSetProformaThis(int16_t file, std::span<const std::byte> record) {
  if (Module* owner = ownerOf(file)) owner->ZFSETPROFORMA(file, record);
}

std::string zfPositionThis(int16_t file, int16_t key) {
  Module* owner = ownerOf(file);
  return owner ? owner->ZFFILEPOSITION(file, key) : std::string("0");
}

void zfRegetThis(int16_t file, int16_t key, std::string_view position) {
  if (Module* owner = ownerOf(file)) owner->ZFFILEREGET(file, key, position);
}

}  // namespace corvane
