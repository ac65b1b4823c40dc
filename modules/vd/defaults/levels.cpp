// The levels of overrides: loading an owner's instance defaults saves the values
// they replace on the value stack, unloading brings them back; the value in force
// is that of the most recently loaded level that sets it.
#include <algorithm>
#include <limits>
#include <tuple>

#include "modules/gx/gx.h"
#include "modules/vd/defaults/defaults.h"
#include "modules/vd/settings/values.h"
#include "modules/vd/tables/vd_tables.h"
#include "modules/zf/thread_files.h"
#include "modules/zf/zf.h"
#include "runtime/core/last_error.h"
#include "runtime/core/text.h"

namespace corvane {

std::vector<VdLoadEntry> vdLoadList;

namespace {

VdFileAccess& fileAccess() {
  static VdFileAccess access;
  return access;
}

auto loadOrder(const VdLoadEntry& e) { return std::tuple(e.FILENO, e.RECNO, e.INSTANCEKEY); }

// The newest entry of setting n, or the end.
VdValueStack::iterator newestOf(int16_t number) {
  const auto it = vdValueStack.lower_bound({number, std::numeric_limits<int32_t>::min()});
  return it != vdValueStack.end() && it->first.first == number ? it : vdValueStack.end();
}

VdValueStack::iterator entryOf(int16_t number, int32_t instance) {
  return vdValueStack.find({number, kInstanceKeyBase - instance});
}

std::string blankValue() { return std::string(kBigValueLength, ' '); }

std::size_t at(int16_t number) { return static_cast<std::size_t>(number); }

// The entry whose saved value came from the load instance: the one the level
// above it made when it hid that value.
VdValueStack::iterator savedFrom(int16_t number, int32_t instance) {
  for (auto it = newestOf(number); it != vdValueStack.end() && it->first.first == number; ++it)
    if (it->second.VDDEFAULTVALUEINSTANCE == instance) return it;
  return vdValueStack.end();
}

// The unload of one level: every setting whose value it put in force goes back,
// and its saved entries go.
void dropLevel(int32_t instance) {
  for (int16_t n = 1; n <= kSettingCount; ++n) {
    if (vdValueInstance[at(n)] == instance) vdPop(n);
    vdHandDown(n, instance);
  }
}

}  // namespace

// ---- Opening tables
void vdSetFileAccess(VdFileAccess access) { fileAccess() = std::move(access); }

int32_t vdOpen(int16_t file, bool boot) {
  if (fileAccess().open) return fileAccess().open(file, boot);
  if (boot && ZFCLOSETIGHT(file) == 0) return kErrorInternal;
  return ZFOPEN(file, 0, boot ? 1 : 0);
}

void vdClose(int16_t file, bool boot) {
  if (fileAccess().close) return fileAccess().close(file, boot);
  ZFCLOSE(file);
  if (boot) ZFCLOSETIGHT(file);
}

// ---- The value stack
void vdInsert(int16_t number, int32_t instance, const std::string& value, int32_t ownerRec, int16_t ownerFile) {
  if (vdSettingField(number).at == nullptr) return;
  VdStackEntry entry;
  entry.VDDEFAULTNUMBER = number;
  entry.VDDEFAULTVALUEINSTANCE = instance;
  entry.VDDEFAULTOWNERFILE = ownerFile;
  entry.VDDEFAULTOWNERREC = ownerRec;
  entry.VDDEFAULTPREVIOUSVALUE = value;
  entry.VDDEFAULTPREVIOUSVALUE.resize(kBigValueLength, ' ');
  // The oldest later level that set the setting saved what lay below; the new
  // value goes between: its entry takes the new value, and the level's own entry
  // what that later level had saved.
  auto above = vdValueStack.end();
  for (auto it = newestOf(number); it != vdValueStack.end() && it->first.first == number; ++it)
    if (it->second.VDDEFAULTLOADINSTANCE > instance) above = it;
  if (above != vdValueStack.end() && entryOf(number, instance) == vdValueStack.end()) {
    VdStackEntry below = above->second;
    below.VDDEFAULTLOADINSTANCE = instance;
    below.VDDEFAULTINSTANCEKEY = kInstanceKeyBase - instance;
    entry.VDDEFAULTLOADINSTANCE = above->second.VDDEFAULTLOADINSTANCE;
    entry.VDDEFAULTINSTANCEKEY = above->second.VDDEFAULTINSTANCEKEY;
    above->second = std::move(entry);
    vdValueStack.emplace(std::pair{number, below.VDDEFAULTINSTANCEKEY}, std::move(below));
    return;
  }
  entry.VDDEFAULTLOADINSTANCE = instance + 1;
  entry.VDDEFAULTINSTANCEKEY = kInstanceKeyBase - entry.VDDEFAULTLOADINSTANCE;
  if (entryOf(number, entry.VDDEFAULTLOADINSTANCE) != vdValueStack.end()) {
    GXDISPLAYERROR(kVdiFile, "vdInsert: Cannot insert new default value", kErrorInternal);
    return;
  }
  vdValueStack.emplace(std::pair{number, entry.VDDEFAULTINSTANCEKEY}, std::move(entry));
}

void vdUpdateStacked(int16_t number, int32_t instance, const std::string& value) {
  const auto it = entryOf(number, instance);
  if (it == vdValueStack.end()) return;
  it->second.VDDEFAULTPREVIOUSVALUE = value;
  it->second.VDDEFAULTPREVIOUSVALUE.resize(kBigValueLength, ' ');
}

void vdHandDown(int16_t number, int32_t instance) {
  const auto dropped = entryOf(number, instance);
  if (dropped == vdValueStack.end()) return;
  // A later level that hid this level's value now hides what lay below it, so
  // that the value below comes back when the later level goes.
  if (const auto above = savedFrom(number, instance); above != vdValueStack.end()) {
    above->second.VDDEFAULTVALUEINSTANCE = dropped->second.VDDEFAULTVALUEINSTANCE;
    above->second.VDDEFAULTOWNERFILE = dropped->second.VDDEFAULTOWNERFILE;
    above->second.VDDEFAULTOWNERREC = dropped->second.VDDEFAULTOWNERREC;
    above->second.VDDEFAULTPREVIOUSVALUE = dropped->second.VDDEFAULTPREVIOUSVALUE;
  }
  vdValueStack.erase(dropped);
}

bool vdUpdateHidden(int16_t number, int32_t instance, const std::string& value) {
  const auto it = savedFrom(number, instance);
  if (it == vdValueStack.end()) return false;
  it->second.VDDEFAULTPREVIOUSVALUE = value;
  it->second.VDDEFAULTPREVIOUSVALUE.resize(kBigValueLength, ' ');
  return true;
}

void vdDropStacked(int16_t number, int32_t instance) {
  const auto it = entryOf(number, instance);
  if (it != vdValueStack.end()) vdValueStack.erase(it);
}

bool vdGetDisplaced(int16_t number, std::string& buffer) {
  const auto it = newestOf(number);
  if (it == vdValueStack.end()) {
    std::fill(buffer.begin(), buffer.end(), ' ');
    return false;
  }
  buffer = it->second.VDDEFAULTPREVIOUSVALUE;
  return true;
}

void vdPop(int16_t number) {
  const auto it = newestOf(number);
  if (it == vdValueStack.end()) return;
  const VdStackEntry entry = std::move(it->second);
  vdValueStack.erase(it);
  VDSET(number, entry.VDDEFAULTPREVIOUSVALUE, entry.VDDEFAULTVALUEINSTANCE);
  vdValueOwnerFile[at(number)] = entry.VDDEFAULTOWNERFILE;
  vdValueOwnerRec[at(number)] = entry.VDDEFAULTOWNERREC;
}

void vdRevertForFile(int16_t number, int16_t file) {
  for (auto it = newestOf(number); it != vdValueStack.end() && it->first.first == number; ++it) {
    if (it->second.VDDEFAULTOWNERFILE == file) continue;
    VDSET(number, it->second.VDDEFAULTPREVIOUSVALUE, vdLoadInstance);
    vdValueOwnerFile[at(number)] = it->second.VDDEFAULTOWNERFILE;
    vdValueOwnerRec[at(number)] = it->second.VDDEFAULTOWNERREC;
    return;
  }
  VDSET(number, blankValue(), vdLoadInstance);
  vdValueOwnerFile[at(number)] = 0;
  vdValueOwnerRec[at(number)] = 0;
}

// ---- Loading and unloading levels
int32_t VDLOAD(int16_t file, int32_t record) {
  if (file == 0 || record == 0) return 0;
  const auto found = std::find_if(vdLoadList.begin(), vdLoadList.end(),
                                  [&](const VdLoadEntry& e) { return e.FILENO == file && e.RECNO == record; });
  if (found != vdLoadList.end() && found->INSTANCE == vdLoadInstance) {
    ++found->USAGE;
    return found->INSTANCE;
  }
  if (vdOpen(kVdiFile) != 0) return 0;
  const int32_t instance = ++vdLoadInstance;
  const VdLoadEntry entry{file, record, kInstanceKeyBase - instance, 1, instance};
  vdLoadList.insert(std::upper_bound(vdLoadList.begin(), vdLoadList.end(), entry,
                                     [](const VdLoadEntry& a, const VdLoadEntry& b) { return loadOrder(a) < loadOrder(b); }),
                    entry);

  const std::string label = ZFLABEL(file);
  vdClearRecord(kVdiFile);
  vdi::Record& vdi = vdiRecord();
  vdi.File = label;
  vdi.Rec = record;
  zfSetKeyThis(kVdiFile, vdi::FileRecNameKey);
  for (ZFNEXTTHIS(kVdiFile); errorCode() == 0; ZFNEXTTHIS(kVdiFile)) {
    if (!equalsFolded(clip(vdi.File.view()), label) || vdi.Rec != record) break;
    const int16_t n = VDNUMBER(vdi.Name.view());
    if (n == 0) continue;
    vdPush(n, instance);
    VDSET(n, vdRecordValue(kVdiFile), instance);
    vdValueOwnerFile[at(n)] = file;
    vdValueOwnerRec[at(n)] = record;
  }
  // Two records of one table never override each other: the other record's
  // values give way to what lay below them.
  for (int16_t n = 1; n <= kSettingCount; ++n) {
    if (vdValueOwnerFile[at(n)] != file || vdValueOwnerRec[at(n)] == record) continue;
    vdPush(n, instance);
    vdRevertForFile(n, file);
  }
  vdClose(kVdiFile);
  return instance;
}

void VDUNLOAD(std::optional<int32_t> handle) {
  if (handle && *handle == 0) return;
  // Levels to drop are collected first: dropping changes the list.
  std::vector<int32_t> finished;
  for (auto it = vdLoadList.begin(); it != vdLoadList.end();) {
    if (handle && it->INSTANCE != *handle) {
      ++it;
      continue;
    }
    if (--it->USAGE > 0) {
      if (handle) break;
      ++it;
      continue;
    }
    finished.push_back(it->INSTANCE);
    it = vdLoadList.erase(it);
    if (handle) break;
  }
  for (const int32_t instance : finished) dropLevel(instance);
}

void VDSYSTEMUNLOAD(uint8_t /*unused*/) {
  VDUNLOAD();
  vdLoadInstance = 0;
}

}  // namespace corvane
