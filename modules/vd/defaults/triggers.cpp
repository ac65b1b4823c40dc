// The update triggers of vds and vdi: a system default is only ever changed, of
// the type the catalogue gives it and in the groups the user belongs to; an
// instance default needs the right to change the setting; and a write for a
// level the program has loaded takes effect at once. Also the module's part in
// an upgrade: records of settings that are gone or changed type are dropped.
#include <cstring>
#include <vector>

#include <fmt/format.h>

#include "modules/as/default_rights.h"
#include "modules/as/glob.h"
#include "modules/gx/gx.h"
#include "modules/gx/ui_services/monitor.h"
#include "modules/tr/glob.h"
#include "modules/tr/transactions.h"
#include "modules/vd/defaults/defaults.h"
#include "modules/vd/settings/values.h"
#include "modules/vd/tables/vd_tables.h"
#include "modules/zf/zf.h"
#include "modules/zv/catalogue.h"
#include "runtime/core/error_codes.h"
#include "runtime/core/last_error.h"
#include "runtime/core/text.h"
#include "runtime/threads/threads.h"

namespace corvane {
namespace {

constexpr int32_t kRefused = -13;
constexpr int16_t kAswFile = 8;
constexpr int16_t kAsuFile = 7;
constexpr int16_t kTrsFile = 113;
constexpr int16_t kTrwFile = 115;

int32_t refuse(int16_t file, const std::string& text) { return GXDISPLAYERROR(file, text, kRefused); }

std::string clippedName(std::string_view name) { return std::string(clip(name)); }

// A level the running program loads for itself.
struct OwnLevel {
  int16_t file;
  int32_t record;
  int32_t instance;
  bool inForceAtMost;  // the level's value counts as in force up to its instance, not only at it
};

// The level of the owner of the vdi record in the buffer, when it is loaded.
std::optional<OwnLevel> loadedLevelOfRecord() {
  const vdi::Record& vdi = vdiRecord();
  const OwnLevel levels[] = {
      {kAswFile, as_glob.ASSESSIONRECNO, as_glob.ASSESSIONINSTANCE, true},
      {kAsuFile, as_glob.ASACTIVEROLE, as_glob.ASACTIVEROLEINSTANCE, true},
      {kAsuFile, as_glob.ASUSERRECNO, as_glob.ASUSERDEFAULTINSTANCE, false},
      {kTrwFile, tr_glob.trStationRecNo, 2, false},
      {kTrsFile, tr_glob.trSiteRecNo, 1, false},
  };
  const int16_t file = ZFNUMBER(clip(vdi.File.view()));
  for (const OwnLevel& level : levels) {
    if (level.file != file || level.record != vdi.Rec || level.record == 0) continue;
    for (const VdLoadEntry& loaded : vdLoadList)
      if (loaded.FILENO == level.file && loaded.RECNO == level.record && loaded.INSTANCE == level.instance) return level;
    return std::nullopt;
  }
  return std::nullopt;
}

int32_t vdiRights() {
  const vdi::Record& vdi = vdiRecord();
  if (!ASDEFAULTUPDATEALLOWED(clip(vdi.Name.view()), false)) return kRefused;
  if (ZFNUMBER(clip(vdi.File.view())) == kAsuFile && !ASISSUBORDINATE(vdi.Rec, false)) return kRefused;
  return 0;
}

void applyVdiWrite(int16_t opCode) {
  const std::optional<OwnLevel> level = loadedLevelOfRecord();
  if (!level) return;
  const vdi::Record& vdi = vdiRecord();
  const int16_t n = VDNUMBER(vdi.Name.view());
  if (n == 0) return;
  const int32_t q = level->instance;
  const int32_t inForce = vdValueInstance[static_cast<std::size_t>(n)];
  const std::string value = vdRecordValue(kVdiFile);
  switch (opCode) {
    case 8:
    case 14:
      if (inForce > q) {
        vdInsert(n, q, value, level->record, level->file);
      } else {
        vdPush(n, q);
        VDSET(n, value, q);
        vdValueOwnerFile[static_cast<std::size_t>(n)] = level->file;
        vdValueOwnerRec[static_cast<std::size_t>(n)] = level->record;
      }
      break;
    case 17:
      if (level->inForceAtMost ? inForce <= q : inForce == q) VDSET(n, value, q);
      else vdUpdateHidden(n, q, value);  // shows when the later level goes
      break;
    case 20:
      if (inForce == q) vdPop(n);
      else vdHandDown(n, q);
      break;
    default:
      break;
  }
}

// The groups of the stored record: the user changes only the bits of his own groups.
int32_t mergeGroups() {
  vds::Record& vds = vdsRecord();
  const int32_t recNo = vds.RecNo;
  if (const int32_t code = vdOpen(kVdsFile); code != 0) return code;
  vdsRecord().RecNo = recNo;
  ZFGETTHIS(kVdsFile, vds::RecNoKey);
  const int32_t code = errorCode();
  const int32_t stored = vdsRecord().Groups;
  vdClose(kVdsFile);  // brings the record being written back
  if (code != 0) return code;
  const int32_t mine = ASUSERGROUPS();
  vdsRecord().Groups = (stored & ~mine) | (vdsRecord().Groups & mine);
  return 0;
}

bool redundant(std::string_view name, std::string_view typeName) {
  const SettingRow* row = vdSettingRow(VDNUMBER(name));
  if (row == nullptr) return true;
  const int16_t type = ZVTYPENUMBER(clip(typeName));
  return type != row->logicalType && ZVTYPEEQUIVALENT(row->logicalType, type) == 0;
}

// Starts the monitor and a walk of the table in the key's order; false when
// either cannot start (nothing is left open).
bool startWalk(int16_t file, std::string_view title, int16_t key) {
  if (!GXMONITORSTART(title)) return false;
  if (vdOpen(file) != 0) {
    GXMONITORSTOP();
    return false;
  }
  vdClearRecord(file);
  zfSetKeyThis(file, key);
  return true;
}

void endWalk(int16_t file) {
  vdClose(file);
  GXMONITORSTOP();
}

// Opcode 6: purge the records of settings that are gone; a system default whose
// type changed goes back to its boot record. Reply 1 fails the commit.
void purge(uint8_t& reply) {
  if (!startWalk(kVdiFile, "Purge redundant VDI records", vdi::FileRecNameKey)) {
    reply = 1;
    return;
  }
  for (ZFNEXTTHIS(kVdiFile); errorCode() == 0; ZFNEXTTHIS(kVdiFile)) {
    if (GXMONITORSTEP() == kMonitorCancelled) break;
    if (!redundant(vdiRecord().Name.view(), vdiRecord().Type.view())) continue;
    // A delete with its triggers: the rights are checked and a loaded level follows.
    int32_t code = zfWhenDispatch(kVdiFile, 19);
    if (code == 0) {
      zfDeleteThis(kVdiFile);
      code = errorCode();
    }
    if (code == 0) zfWhenDispatch(kVdiFile, 20);
    if (code != 0) {
      endWalk(kVdiFile);
      reply = 1;
      return;
    }
  }
  endWalk(kVdiFile);

  if (!startWalk(kVdsFile, "Purge redundant VDS records", vds::NameKey)) {
    reply = 1;
    return;
  }
  std::vector<std::string> changedType;
  for (ZFNEXTTHIS(kVdsFile); errorCode() == 0; ZFNEXTTHIS(kVdsFile)) {
    if (GXMONITORSTEP() == kMonitorCancelled) break;
    const vds::Record& vds = vdsRecord();
    if (VDNUMBER(vds.Name.view()) == 0) {
      zfDeleteThis(kVdsFile);
      if (errorCode() != 0) {
        endWalk(kVdsFile);
        reply = 1;
        return;
      }
    } else if (redundant(vds.Name.view(), vds.Type.view())) {
      changedType.push_back(clippedName(vds.Name.view()));
    }
  }
  vdClose(kVdsFile);
  for (const std::string& name : changedType) {
    if (GXMONITORSTEP() == kMonitorCancelled) break;
    VDRESETTOBOOT(name, 0, 0);
  }
  GXMONITORSTOP();
}

}  // namespace

int32_t vdsWhenUpdate(int16_t opCode) {
  const vds::Record& vds = vdsRecord();
  switch (opCode) {
    case 4:
      return refuse(kVdsFile, "vdsWhenUpdate: Attempt to reserve!");
    case 7:
      return refuse(kVdsFile, fmt::format("vdsWhenUpdate: Attempt to add reserved! [{}]", clip(vds.Name.view())));
    case 10:
      return refuse(kVdsFile, "vdsWhenUpdate: Attempt to un-reserve!");
    case 13:
      return refuse(kVdsFile, fmt::format("vdsWhenUpdate: Attempt to add! [{}]", clip(vds.Name.view())));
    case 19:
      return refuse(kVdsFile, "vdsWhenUpdate: Attempt to delete!");
    case 16: {
      if (!equalsFolded(clip(VDTYPENAME(vds.Name.view())), clip(vds.Type.view())))
        return refuse(kVdsFile,
                      fmt::format("vdsWhenUpdate: Attempt to change default type! [{}]", clip(vds.Name.view())));
      if (const int32_t code = mergeGroups(); code != 0) return code;
      return ASDEFAULTUPDATEALLOWED(std::nullopt, false) ? 0 : kRefused;
    }
    case 17: {
      const int16_t n = VDNUMBER(vds.Name.view());
      if (n != 0) {
        const std::string value = vdRecordValue(kVdsFile);
        if (vdValueInstance[static_cast<std::size_t>(n)] == 0) VDSET(n, value, 0);
        else vdUpdateHidden(n, 0, value);  // the system value under the overrides follows
        ASDEFAULTFLUSH();
      }
      return 0;
    }
    default:
      if (opCode >= 1 && opCode <= 20) return 0;
      stopProgram(fmt::format("vdsWhenUpdate: Unrecognised OpCode:{}", opCode));
  }
}

int32_t vdiWhenUpdate(int16_t opCode) {
  switch (opCode) {
    case 1: case 2: case 3: case 4: case 5: case 9: case 10: case 11:
      return 0;
    case 6: case 12: case 15: case 18:
      TRINCLUDE(kVdsFile);
      return 0;
    case 7: case 13: case 16:
      return vdiRights();
    case 19:
      return VDNUMBER(vdiRecord().Name.view()) == 0 ? 0 : vdiRights();
    case 8: case 14: case 17: case 20:
      applyVdiWrite(opCode);
      return 0;
    default:
      stopProgram(fmt::format("vdiWhenUpdate: Unrecognised OpCode:{}", opCode));
  }
}

void vdUpgrade(uint8_t opCode, int16_t file, uint8_t& reply) {
  if (opCode == 3) {
    // The file names an older layout of one of the tables (or the table itself,
    // read through its current layout).
    if (file == kVdi2130 || file == kVdiFile) {
      if (redundant(vdiRecord().Name.view(), vdiRecord().Type.view())) reply = 3;
    } else if (file == kVds2130 || file == kVdsFile) {
      if (redundant(vdsRecord().Name.view(), vdsRecord().Type.view())) reply = 3;
      else VDSET(VDNUMBER(vdsRecord().Name.view()), vdRecordValue(kVdsFile));
    }
  } else if (opCode == 7) {
    if (file == kVdsFile) {
      const int16_t n = VDNUMBER(vdsRecord().Name.view());
      if (n != 0) VDSET(n, vdRecordValue(kVdsFile));
    }
  } else if (opCode == 6) {
    purge(reply);
  }
}

}  // namespace corvane
