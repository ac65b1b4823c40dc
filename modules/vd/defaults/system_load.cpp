// The start-up load of the system values into the modules' global blocks, with
// the repair of vds against the catalogue: values in the wrong field and
// equivalent types are corrected with the setting's vdi records; settings that
// are missing or changed type come from the boot data set with the records their
// values name. Then the site's and the station's levels.
#include <algorithm>
#include <deque>

#include <fmt/format.h>

#include "modules/gx/gx.h"
#include "modules/tr/glob.h"
#include "modules/tr/tr.h"
#include "modules/vd/defaults/boot_data.h"
#include "modules/vd/defaults/defaults.h"
#include "modules/vd/settings/values.h"
#include "modules/vd/tables/vd_tables.h"
#include "modules/zf/zf.h"
#include "modules/zv/catalogue.h"
#include "modules/zx/glob.h"
#include "modules/zx/zx.h"
#include "runtime/core/error_codes.h"
#include "runtime/core/last_error.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {


struct Missing {
  std::string name;
  std::string type;  // the live record's type field
  VdRecordImage boot;
};

struct Reference {
  VdRecordImage record;
  std::string setting;
};

// Writes the vds record in the buffer back and brings the setting's vdi records
// into line: their type and the field their value lies in. Not in boot mode.
bool syncRecord(bool bootMode) {
  if (bootMode) return true;
  const std::string name(vdsRecord().Name.view());
  const std::string type(vdsRecord().Type.view());
  TRPREPARE("Sync VDI/VDS");
  TRINCLUDE(kVdsFile, 2);
  TRINCLUDE(kVdiFile);
  TRBEGIN();
  if (TRABORTED() == 0) {
    ZFPUTTHIS(kVdsFile);
    TRCHECK(kVdsFile, "vdSyncRecord: Put(VDS)");
  }
  if (TRABORTED() == 0) {
    vdClearRecord(kVdiFile);
    vdiRecord().Name = name;
    zfSetKeyThis(kVdiFile, vdi::NameFileRecKey);
    for (ZFNEXTTHIS(kVdiFile); errorCode() == 0 && TRABORTED() == 0; ZFNEXTTHIS(kVdiFile)) {
      if (!equalsFolded(clip(vdiRecord().Name.view()), clip(name))) break;
      vdiRecord().Type = type;
      vdPlaceRecordValue(kVdiFile);
      ZFPUTTHIS(kVdiFile);
      TRCHECK(kVdiFile, "vdSyncRecord: Put(VDI)");
    }
    GXSETERRORCODE(0);
  }
  return TREND(1) == 0;
}

// Copies the missing settings, and the records they name that the live data
// set lacks, from the boot data set in one transaction.
bool repairFromBoot(std::vector<Missing>& missing) {
  for (Missing& entry : missing)
    if (vdReadBootDefault(entry.name, entry.boot, "vdSystemLoad") != 0) return false;
  std::deque<Reference> references;
  for (const Missing& entry : missing) {
    Reference reference{{}, entry.name};
    bool found = false;
    if (vdReadBootReference(entry.boot, reference.record, found) != 0) return false;
    if (found) references.push_front(std::move(reference));
  }
  if (vdOpen(kVdsFile) != 0) return false;
  TRPREPARE("Propagate boot defaults");
  TRINCLUDE(kVdiFile);
  TRINCLUDE(kVdsFile, 2);
  for (const Reference& reference : references) TRINCLUDE(reference.record.file);
  TRBEGIN();
  // Defaults of settings that are gone.
  if (TRABORTED() == 0) {
    vdClearRecord(kVdsFile);
    zfSetKeyThis(kVdsFile, vds::RecNoKey);
    for (ZFNEXTTHIS(kVdsFile); errorCode() == 0 && TRABORTED() == 0; ZFNEXTTHIS(kVdsFile)) {
      if (VDNUMBER(vdsRecord().Name.view()) != 0) continue;
      zfDeleteThis(kVdsFile);
      TRCHECK(kVdsFile, "vdSystemLoad: Delete(VDS)");
    }
    GXSETERRORCODE(0);
  }
  for (const Missing& entry : missing) {
    if (TRABORTED() != 0) break;
    vdClearRecord(kVdsFile);
    vdsRecord().Name = entry.name;
    ZFGETTHIS(kVdsFile, vds::NameKey);
    const bool exists = errorCode() == 0;
    const int32_t recNo = exists ? static_cast<int32_t>(vdsRecord().RecNo) : vdNextRecNo(kVdsFile);
    vdPutImage(entry.boot);
    vdsRecord().RecNo = recNo;
    if (exists) ZFPUTTHIS(kVdsFile);
    else ZFADDTHIS(kVdsFile);
    TRCHECK(kVdsFile, "vdSystemLoad: Put(MissingQ)");
    if (TRABORTED() == 0) vdStoreRecordValue();
  }
  for (const Reference& reference : references) {
    if (TRABORTED() != 0) break;
    bool repointed = false;
    if (const int32_t code = vdPlaceBootReference(reference.record, reference.setting, repointed, "vdSystemLoad");
        code != 0)
      TRABORT(reference.record.file, "vdSystemLoad: Add(RefQ)", code);
    else if (repointed)
      vdStoreRecordValue();
  }
  const bool done = TREND(1) == 0;
  vdClose(kVdsFile);
  return done;
}

}  // namespace

bool vdLoadSystemValues(bool bootMode) {
  ZXUPDATESPLASH("vd:Value Defaults - Loading system values...");
  const uint8_t fastStart = zx_glob.ZXFASTSTART;
  if (vdOpen(kVdsFile) != 0) return false;
  std::vector<Missing> missing;
  for (int16_t n = 1; n <= kSettingCount; ++n) {
    const SettingRow& row = *vdSettingRow(n);
    vdClearRecord(kVdsFile);
    vds::Record& vds = vdsRecord();
    vds.Name = row.name;
    ZFGETTHIS(kVdsFile, vds::NameKey);
    const int16_t type = errorCode() == 0 ? ZVTYPENUMBER(clip(vds.Type.view())) : int16_t{0};
    if (errorCode() != 0 || ZVTYPEEQUIVALENT(row.logicalType, type) == 0) {
      missing.push_back({std::string(row.name), std::string(errorCode() == 0 ? clip(vds.Type.view()) : ""), {}});
      GXSETERRORCODE(0);
      continue;
    }
    if (type != row.logicalType) {
      vds.Type = ZVTYPENAME(row.logicalType);
      if (!syncRecord(bootMode)) {
        vdClose(kVdsFile);
        return false;
      }
    }
    if (vdPlaceRecordValue(kVdsFile) && !syncRecord(bootMode)) {
      vdClose(kVdsFile);
      return false;
    }
    vdStoreValue(n, vdRecordValue(kVdsFile));
  }
  vdClose(kVdsFile);
  // The stored setting does not override this run's start-up switch.
  zx_glob.ZXFASTSTART = fastStart;
  if (missing.empty() || fastStart != 0 || bootMode) return true;
  if (!repairFromBoot(missing)) {
    if (tr_glob.trSite == 21)
      GXDISPLAYERROR(kVdsFile, "BOOTING HINT:\n\nMake sure you've re-generated DefsName after adding a new LType",
                     errorCode());
    return false;
  }
  return true;
}

bool VDSYSTEMLOAD(uint8_t bootMode) {
  if (vdLoadInstance != 0) return true;
  if (bootMode != 0) {
    if (!vdLoadSystemValues(true)) return false;
    vdLoadInstance = 2;  // the next load gets 3, as after a normal start
    return true;
  }
  // The station's start: its site and station must be known.
  if (!TRMAININIT()) return false;
  if (!vdLoadSystemValues(false)) return false;
  if (VDLOAD(kTrsFile, tr_glob.trSiteRecNo) == 0) {
    GXMESSAGE("vdSystemLoad: Cannot load site defaults");
    return false;
  }
  if (VDLOAD(kTrwFile, tr_glob.trStationRecNo) == 0) {
    GXMESSAGE("vdSystemLoad: Cannot load station defaults");
    return false;
  }
  return true;
}

}  // namespace corvane
