// The system defaults of a new data set, made from the declaration files, one
// more made from its parts, and the reset of a default to its boot record.
#include <fstream>

#include <fmt/format.h>

#include "modules/as/default_rights.h"
#include "modules/common/module_list.h"
#include "modules/gx/gx.h"
#include "modules/tr/transactions.h"
#include "modules/vd/defaults/boot_data.h"
#include "modules/vd/defaults/defaults.h"
#include "modules/vd/settings/values.h"
#include "modules/vd/tables/vd_tables.h"
#include "modules/zf/thread_files.h"
#include "modules/zf/zf.h"
#include "modules/zv/catalogue.h"
#include "modules/zv/entry_points.h"
#include "modules/zv/type_dispatch.h"
#include "modules/zx/zx.h"
#include "runtime/core/error_codes.h"
#include "runtime/core/last_error.h"
#include "runtime/core/text.h"

#ifndef CORVANE_BOOT_SOURCE
#define CORVANE_BOOT_SOURCE "boot_source"
#endif

namespace corvane {
namespace {

std::string& bootSource() {
  static std::string folder = CORVANE_BOOT_SOURCE;
  return folder;
}

// The fields of one declaration line, each up to its terminator; a missing
// terminator makes the rest of the line the field and leaves the later ones empty.
struct Declaration {
  std::string name, type, value, mnemonic;
  bool locked = false;
};
Declaration parseDeclaration(std::string_view line) {
  Declaration out;
  out.locked = line.find("[LOCK]") != std::string_view::npos;
  std::string_view rest = line;
  bool ended = false;
  auto field = [&](std::string_view terminator, std::size_t width) {
    if (ended) return std::string();
    const std::size_t at = rest.find(terminator);
    std::string_view text = rest.substr(0, at);
    if (at == std::string_view::npos) {
      ended = true;
      rest = {};
    } else {
      rest.remove_prefix(at + terminator.size());
    }
    return std::string(clip(text.substr(0, width)));
  };
  out.name = field("(", 32);
  out.type = field(")", 8);
  out.value = field("![", 256);
  out.mnemonic = field("]", 32);
  return out;
}

// The packed value of a type from its symbols; the type's empty value for none.
std::string packedOf(int16_t type, std::string_view symbols) {
  if (!clip(symbols).empty()) return ZVMAKEPACKED(type, clip(symbols));
  std::string empty(std::max<std::size_t>(static_cast<std::size_t>(ZVTYPESIZE(type)), 1), ' ');
  ZVPACKEDMAKEEMPTY(type, empty);
  return empty;
}

bool defaultExists(std::string_view name) {
  vdClearRecord(kVdsFile);
  vdsRecord().Name = name;
  ZFGETTHIS(kVdsFile, vds::NameKey);
  const bool found = errorCode() == 0;
  GXSETERRORCODE(0);
  return found;
}

// Adds the record in the buffer under a new number when no default of its name
// exists; 0 or the add's code.
int32_t addBootRecord() {
  VdRecordImage image;
  vdTakeImage(kVdsFile, image);
  const std::string name(vdsRecord().Name.view());
  if (defaultExists(name)) return 0;
  const int32_t recNo = vdNextRecNo(kVdsFile);
  vdPutImage(image);
  vdsRecord().RecNo = recNo;
  ZFADDTHIS(kVdsFile);
  return errorCode();
}

// The lines of a declaration file that declare defaults; false when it cannot be opened.
bool declarationLines(const std::string& path, std::vector<std::string>& lines) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string_view text = clipLeading(line);
    if (text.empty() || text.front() == '!') continue;
    lines.push_back(line);
  }
  return true;
}

}  // namespace

void vdSetBootSource(std::string_view folder) { bootSource() = std::string(folder); }
std::string vdBootSource() { return bootSource(); }

void vdBootDefaults() {
  ZXUPDATESPLASH("Checking for the existance of the system defaults...");
  if (const int32_t code = vdOpen(kVdsFile); code != 0) {
    GXDISPLAYERROR(kVdsFile, "vdBoot: Cannot open VDS", code);
    return;
  }
  for (std::size_t pos = 0; pos + 2 <= kModuleList.size(); pos += 2) {
    const std::string id(kModuleList.substr(pos, 2));
    ZXUPDATESPLASH(fmt::format("Checking for the existance of {} defaults...", id));
    const std::string path = fmt::format("{}/{}/{}_DEFS.DEF", bootSource(), id, id);
    std::vector<std::string> lines;
    if (!declarationLines(path, lines)) {
      GXDISPLAYERROR(0, "zbScanStart: Cannot open: " + path, kFileNotFound);
      continue;
    }
    for (const std::string& line : lines) {
      const Declaration declared = parseDeclaration(line);
      if (defaultExists(declared.name)) continue;
      vdClearRecord(kVdsFile);
      vds::Record& vds = vdsRecord();
      vds.Name = declared.name;
      vds.Type = declared.type;
      vds.Groups = declared.locked ? 1 : 7;
      vds.Class = id;
      vds.Mnemonic = declared.mnemonic;
      vdPutRecordValue(kVdsFile, packedOf(ZVTYPENUMBER(declared.type), declared.value));
      if (const int32_t code = addBootRecord(); code != 0) {
        GXDISPLAYERROR(kVdsFile, fmt::format("vdBoot: Cannot add {}", declared.name), code);
        vdClose(kVdsFile);
        return;
      }
    }
  }
  vdClose(kVdsFile);
  VDSYSTEMLOAD(1);
}

int32_t VDMAKEBOOTRECORD(std::string_view name, int16_t type, std::string_view value, std::string_view moduleId,
                         std::string_view mnemonic, std::string_view description, int32_t groups) {
  if (const int32_t code = vdOpen(kVdsFile); code != 0) return code;
  vdClearRecord(kVdsFile);
  vds::Record& vds = vdsRecord();
  vds.Name = name;
  vds.Type = ZVTYPENAME(type);
  vds.Groups = groups;
  vdPutRecordValue(kVdsFile, packedOf(type, value));
  vdStoreRecordValue();
  vds.Class = moduleId;
  vds.Mnemonic = mnemonic;
  vdsMemos().Description = description;
  const int32_t code = addBootRecord();
  vdClose(kVdsFile);
  return code;
}

int32_t VDRESETTOBOOT(std::string_view name, uint8_t notify, uint8_t force) {
  if (force == 0 && !ASDEFAULTUPDATEALLOWED(name, false)) return -13;
  // One thread must not hold a table's boot file and live file at once.
  int closed = 0;
  for (; ZFISOPEN(kVdsFile) != 0; ++closed) vdClose(kVdsFile);
  auto reopen = [&](int32_t code) {
    for (int i = 0; i < closed; ++i) vdOpen(kVdsFile);
    return code;
  };

  VdRecordImage boot;
  if (const int32_t code = vdReadBootDefault(name, boot, "vdResetToBoot"); code != 0) return reopen(code);
  VdRecordImage reference;
  bool referenced = false;
  if (const int32_t code = vdReadBootReference(boot, reference, referenced); code != 0) return reopen(code);

  if (const int32_t code = vdOpen(kVdsFile); code != 0)
    return reopen(GXDISPLAYERROR(kVdsFile, "vdResetToBoot: Cannot open live VDS", code));
  // The default and the record its value names are written together: a failure
  // between them must not leave the default naming a missing record.
  TRPREPARE("Reset default to boot");
  TRINCLUDE(kVdsFile, 2);
  if (referenced) TRINCLUDE(reference.file);
  TRBEGIN();
  if (TRABORTED() == 0) {
    const bool exists = defaultExists(name);
    const int32_t recNo = exists ? static_cast<int32_t>(vdsRecord().RecNo) : vdNextRecNo(kVdsFile);
    vdPutImage(boot);
    vdsRecord().RecNo = recNo;
    if (exists) ZFPUTTHIS(kVdsFile);
    else ZFADDTHIS(kVdsFile);
    TRCHECK(kVdsFile, "vdResetToBoot: write VDS");
  }
  if (TRABORTED() == 0 && referenced) {
    bool repointed = false;
    if (const int32_t code = vdPlaceBootReference(reference, name, repointed, "vdResetToBoot"); code != 0)
      TRABORT(reference.file, "vdResetToBoot: add referenced record", code);
  }
  const int32_t code = TREND(1);
  if (code == 0) {
    defaultExists(name);
    vdStoreRecordValue();
    const int16_t n = VDNUMBER(name);
    if (notify != 0 && n != 0) vdNotifyOwner(n);
  }
  vdClose(kVdsFile);
  return reopen(code);
}

}  // namespace corvane
