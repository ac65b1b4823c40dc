// Record-level access to stored defaults: the value of one setting for one
// owner record (vdi) or at system level (vds), read, stored, created and purged
// without loading a level; an owner's list of overrides; setting names and vds
// record numbers. Values in force change only through the tables' triggers.
#include <fmt/format.h>

#include <algorithm>

#include "modules/gx/gx.h"
#include "modules/tr/transactions.h"
#include "modules/vd/defaults/boot_data.h"
#include "modules/vd/defaults/defaults.h"
#include "modules/vd/settings/catalogue.h"
#include "modules/vd/tables/vd_tables.h"
#include "modules/zf/catalogue.h"
#include "modules/zf/zf.h"
#include "modules/zv/catalogue.h"
#include "modules/zv/packed_values.h"
#include "runtime/core/error_codes.h"
#include "runtime/core/last_error.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {

constexpr int32_t kUnknownDefault = kErrorInternal;  // -9

// Update stages of a write, sent to the table's trigger around it.
struct Stages {
  int16_t before, after;
};
constexpr Stages kAdd{kStageBeforeAdd, kStageAfterAdd};
constexpr Stages kPut{kStageBeforePut, kStageAfterPut};
constexpr Stages kDelete{kStageBeforeDelete, kStageAfterDelete};

// Writes (or deletes) the record in the buffer, with the update triggers unless
// skipped; the code that refused or failed the write, else 0.
int32_t writeRecord(int16_t file, Stages stages, bool skipTriggers) {
  int32_t code = skipTriggers ? 0 : zfWhenDispatch(file, stages.before);
  if (code != 0) return code;
  if (stages.before == kStageBeforeAdd)
    ZFADDTHIS(file);
  else if (stages.before == kStageBeforePut)
    ZFPUTTHIS(file);
  else
    zfDeleteThis(file);
  code = errorCode();
  if (code == 0 && !skipTriggers) code = zfWhenDispatch(file, stages.after);
  return code;
}

// Reads the owner's vdi record of the setting into the buffer; true when found.
bool readInstance(int16_t file, int32_t record, std::string_view name) {
  vdClearRecord(kVdiFile);
  vdi::Record& vdi = vdiRecord();
  vdi.File = ZFLABEL(file);
  vdi.Rec = record;
  vdi.Name = name;
  ZFGETTHIS(kVdiFile, vdi::FileRecNameKey);
  return errorCode() == 0;
}

bool readSystem(std::string_view name) {
  vdClearRecord(kVdsFile);
  vdsRecord().Name = name;
  ZFGETTHIS(kVdsFile, vds::NameKey);
  return errorCode() == 0;
}

FixedText<1024>& descriptionOf(int16_t file) {
  return file == kVdsFile ? vdsMemos().Description : vdiMemos().Description;
}

// The stored value as the caller wants it: the packed text itself, or a value
// of the record's own type (which may differ from the catalogue's by now).
void deliver(int16_t file, ValueRef value, bool raw, std::string* description) {
  const std::string packed = vdRecordValue(file);
  if (raw)
    value.setText(packed);
  else {
    const std::string_view type = clip(file == kVdsFile ? vdsRecord().Type.view() : vdiRecord().Type.view());
    ZVUNPACK(ZVTYPENUMBER(type), packed, value);
  }
  if (description) *description = std::string(descriptionOf(file).view());
}

// The value into its field by the catalogue type's size: packed here, or taken
// as it stands; the other field blanked.
void storeValue(int16_t file, int16_t type, ValueRef value, bool packed) {
  if (packed) return vdPutRecordValue(file, value.storage());
  std::string buffer(std::max<std::size_t>(kShortValueLength, vdIsBigType(ZVTYPENAME(type)) ? 1024 : 0), ' ');
  ZVPACK(type, value, buffer);
  vdPutRecordValue(file, buffer);
}

// A new vdi record of the owner and setting, its value packed (the record's
// other fields as a cleared record has them).
void fillInstance(int16_t file, int32_t record, std::string_view name, ValueRef value,
                  std::optional<std::string_view> description, bool packed) {
  const std::string typeName = VDTYPENAME(name);
  vdClearRecord(kVdiFile);
  vdi::Record& vdi = vdiRecord();
  vdi.RecNo = vdNextRecNo(kVdiFile);
  vdi.Type = typeName;
  vdi.File = ZFLABEL(file);
  vdi.Rec = record;
  vdi.Name = name;
  storeValue(kVdiFile, ZVTYPENUMBER(typeName), value, packed);
  vdiMemos().Description = description.value_or(std::string_view());
}

}  // namespace

uint8_t vdIsKnownDefault(std::string_view name) { return VDNUMBER(name) != 0 ? 1 : 0; }

int32_t VDGETDEFAULT(int16_t file, int32_t record, std::string_view name, ValueRef value, uint8_t raw,
                     std::string* description) {
  if (VDNUMBER(name) == 0)
    return GXDISPLAYERROR(0, fmt::format("vdGetDefault: Unknown default [{}]", clip(name)), kUnknownDefault);
  if (file != 0) {
    if (const int32_t code = vdOpen(kVdiFile)) return code;
    if (!readInstance(file, record, name)) {
      GXSETERRORCODE(0);
      vdClose(kVdiFile);
      return VDGETDEFAULT(0, 0, name, value, raw, description);
    }
    deliver(kVdiFile, value, raw != 0, description);
    vdClose(kVdiFile);
    return 0;
  }
  if (const int32_t code = vdOpen(kVdsFile)) return code;
  if (!readSystem(name)) {
    const int32_t code = GXDISPLAYERROR(kVdsFile, "vdGetDefault: Get(VDS)", errorCode());
    vdClose(kVdsFile);
    return code;
  }
  deliver(kVdsFile, value, raw != 0, description);
  vdClose(kVdsFile);
  return 0;
}

int32_t VDUPDATEDEFAULT(int16_t file, int32_t record, std::string_view name, ValueRef value,
                        std::optional<std::string_view> description, uint8_t skipTriggers, uint8_t packed) {
  if (VDNUMBER(name) == 0)
    return GXDISPLAYERROR(0, fmt::format("vdUpdateDefault: Unknown default [{}]", clip(name)), kUnknownDefault);
  const std::string typeName = VDTYPENAME(name);
  const int16_t type = ZVTYPENUMBER(typeName);
  if (file != 0) {
    if (const int32_t code = vdOpen(kVdiFile)) return code;
    int32_t code = 0;
    if (!readInstance(file, record, name)) {
      GXSETERRORCODE(0);
      fillInstance(file, record, name, value, description, packed != 0);
      code = writeRecord(kVdiFile, kAdd, false);
    } else {
      vdiRecord().Type = typeName;
      storeValue(kVdiFile, type, value, packed != 0);
      if (description) vdiMemos().Description = *description;
      code = writeRecord(kVdiFile, kPut, false);
    }
    vdClose(kVdiFile);
    return code;
  }
  if (const int32_t code = vdOpen(kVdsFile)) return code;
  if (!readSystem(name)) {
    const int32_t code = GXDISPLAYERROR(kVdsFile, "vdUpdateDefault: Get()", errorCode());
    vdClose(kVdsFile);
    return code;
  }
  vdsRecord().Type = typeName;
  storeValue(kVdsFile, type, value, packed != 0);
  if (description) vdsMemos().Description = *description;
  const int32_t code = writeRecord(kVdsFile, kPut, skipTriggers != 0);
  vdClose(kVdsFile);
  return code;
}

void VDMAKEDEFAULT(int16_t file, int32_t record, std::string_view name, ValueRef value,
                   std::optional<std::string_view> description, uint8_t skipTriggers) {
  if (VDNUMBER(name) == 0 || vdOpen(kVdiFile) != 0) return;
  if (readInstance(file, record, name)) {
    vdClose(kVdiFile);
    return;
  }
  GXSETERRORCODE(0);
  fillInstance(file, record, name, value, description, false);
  writeRecord(kVdiFile, kAdd, skipTriggers != 0);
  GXSETERRORCODE(0);
  vdClose(kVdiFile);
}

int32_t VDPURGE(int16_t file, int32_t record) {
  if (file == 0 || record == 0) return 0;
  // Both tables are opened here and kept open across the transaction.
  if (const int32_t code = vdOpen(kVdiFile)) return code;
  if (const int32_t code = vdOpen(kVdsFile)) {
    vdClose(kVdiFile);
    return code;
  }
  TRPREPARE("vdPurge");
  TRINCLUDE(kVdiFile, 2);
  TRINCLUDE(kVdsFile, 2);
  TRBEGIN();
  const std::string label = ZFLABEL(file);
  while (TRABORTED() == 0) {
    vdClearRecord(kVdiFile);
    vdiRecord().File = label;
    vdiRecord().Rec = record;
    zfSetKeyThis(kVdiFile, vdi::FileRecNameKey);
    ZFNEXTTHIS(kVdiFile);
    if (errorCode() != 0 || !equalsFolded(clip(vdiRecord().File.view()), label) || vdiRecord().Rec != record) break;
    if (writeRecord(kVdiFile, kDelete, false) != 0) {
      TRCHECK(kVdiFile, "vdPurge: Delete(VDI)");
      break;
    }
  }
  GXSETERRORCODE(0);
  const int32_t result = TREND();
  vdClose(kVdsFile);
  vdClose(kVdiFile);
  return result;
}

int32_t VDGETINSTANCEDEFAULTS(int16_t file, int32_t record, std::vector<std::string>& names) {
  names.clear();
  if (const int32_t code = vdOpen(kVdiFile)) return code;
  const std::string label = ZFLABEL(file);
  vdClearRecord(kVdiFile);
  vdiRecord().File = label;
  vdiRecord().Rec = record;
  zfSetKeyThis(kVdiFile, vdi::FileRecNameKey);
  for (ZFNEXTTHIS(kVdiFile); errorCode() == 0; ZFNEXTTHIS(kVdiFile)) {
    const vdi::Record& vdi = vdiRecord();
    if (!equalsFolded(clip(vdi.File.view()), label) || vdi.Rec != record) break;
    if (VDNUMBER(vdi.Name.view()) != 0) names.emplace_back(vdi.Name.view());
  }
  GXSETERRORCODE(0);
  vdClose(kVdiFile);
  return 0;
}

void VDPREPAREDEFAULTS() {
  TRINCLUDE(kVdsFile);
  TRINCLUDE(kVdiFile);
}

int32_t VDDEFNAM2RECNO(std::string_view name) {
  if (vdOpen(kVdsFile) != 0) return 0;
  const int32_t recNo = readSystem(name) ? int32_t{vdsRecord().RecNo} : 0;
  GXSETERRORCODE(0);
  vdClose(kVdsFile);
  return recNo;
}

std::string VDRECNO2NAME(int32_t recNo, std::string* name) {
  if (name) name->clear();
  const auto answer = [name] {
    if (name) *name = std::string(vdsRecord().Name.view());
    return std::string(clip(vdsRecord().Mnemonic.view()));
  };
  if (recNo == 0) return answer();
  if (vdOpen(kVdsFile) != 0) return "Unknown!";
  ZFPUTRECNO(kVdsFile, recNo);
  ZFGETTHIS(kVdsFile, vds::RecNoKey);
  const std::string mnemonic = errorCode() == 0 ? answer() : "Unknown!";
  GXSETERRORCODE(0);
  vdClose(kVdsFile);
  return mnemonic;
}

}  // namespace corvane
