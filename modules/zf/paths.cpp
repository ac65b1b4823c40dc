// Table file names and paths: the system folder, the stored path notation with
// its "%registry%\" token, internal and physical names, where each table's data
// file lies for this station, remembered names and temporary file names.
#include <array>
#include <cstdio>
#include <filesystem>
#include <random>

#include "modules/zf/glob.h"
#include "modules/gx/data/paths.h"
#include "modules/gx/gx.h"
#include "modules/tr/tr.h"
#include "modules/zf/open_files_state.h"
#include "modules/zf/zf.h"
#include "runtime/core/last_error.h"
#include "runtime/core/text.h"
#include "runtime/store/store.h"

namespace corvane {

namespace {

constexpr std::string_view kToken = "%registry%\\";
constexpr int32_t kRefusedLocation = -15;

std::string& systemFolder() {
  static std::string folder;
  return folder;
}

// The remembered-path flag of a table or old-layout id: the one the physical
// open sets and reads, so that a name put and remembered here is the one opened.
uint8_t* rememberedPath(int16_t file) {
  OpenFilesShared& shared = openFilesShared();
  if (file >= 1 && file <= kLastTable) return &shared.located[static_cast<std::size_t>(file)];
  if (file < 0 && file >= kOldestLayoutId) return &shared.oldLocated[static_cast<std::size_t>(-file)];
  return nullptr;
}

// A drive-letter path is a name of the system's own notation that no host path
// takes; only such names are folded in case, as a host file system tells case
// apart and a folded host path would name another file.
bool driveForm(std::string_view path) { return path.size() >= 2 && path[1] == ':'; }
std::string foldIfDrive(std::string_view path) { return driveForm(path) ? lower(path) : std::string(path); }

std::size_t findNoCase(std::string_view text, std::string_view what) {
  if (what.size() > text.size()) return std::string_view::npos;
  for (std::size_t i = 0; i + what.size() <= text.size(); ++i)
    if (equalsFolded(text.substr(i, what.size()), what)) return i;
  return std::string_view::npos;
}

// The folder part of a registry path with its backslash; ".\" without one.
std::string registryFolderOf(std::string_view registryPath) {
  registryPath = trim(registryPath);
  const std::size_t slash = registryPath.rfind('\\');
  if (slash == std::string_view::npos) return ".\\";
  return std::string(registryPath.substr(0, slash + 1));
}

std::string registryPathOr(std::optional<std::string_view> registryPath) {
  return registryPath ? std::string(*registryPath) : zf_glob.ZFREGISTRYPATH;
}


// Reads the registry record of a site, station and table into zfr's buffer
// and closes the registry again: 0 or the file error code. The registry is
// always in the current layout here, as no upgrade lists an older one.
int32_t readRegistryRecord(uint8_t site, int16_t file, std::string_view station, bool& opened) {
  opened = zfOpenRegistry();
  if (!opened) return errorCode();
  zfClearRecordThis(kRegistryFile, 0);
  zfr::Record& record = zfrLayer().record<zfr::Record>();
  record.Site = site;
  record.Station = station;
  record.File = ZFROOTLABEL(file);
  ZFGETTHIS(kRegistryFile, 2);
  const int32_t code = errorCode();
  ZFCLOSETHIS(kRegistryFile);
  return code;
}

// The stored path of the record just read, or the table's default when there
// was none or it names no path.
std::string storedPath(int32_t readCode, std::string_view label) {
  std::string path = readCode == 0 ? std::string(clip(zfrLayer().record<zfr::Record>().Path.view())) : std::string();
  return path.empty() ? std::string(kToken) + "corvane" + std::string(label) : path;
}

// Site and station must be known before the registry is asked; Caller names
// the lookup in the report.
bool siteAndStationKnown(int16_t file, std::string_view caller) {
  if (TRSITE() != 255 && TRSTATION() != "DontKnow") return true;
  if (TRSETSITESTATION()) return true;
  GXDISPLAYERROR(file, std::string(caller) + ": Site and/or Station are not set", -9);
  return false;
}

}  // namespace

void zfSetSystemFolder(std::string_view folder) {
  std::string text(clip(folder));
  while (text.size() > 1 && text.back() == '\\') text.pop_back();
  systemFolder() = text;
}

std::string ZFPATH() {
  if (systemFolder().empty()) {
    std::error_code error;
    zfSetSystemFolder(systemPath(std::filesystem::current_path(error).string()));
  }
  return systemFolder();
}

std::string ZFROOTLABEL(int16_t file) { return ZFLABEL(file).substr(0, 3); }

std::string ZFMAKEPATH(std::string_view path, std::optional<std::string_view> registryPath) {
  std::string text(trim(path));
  if (const std::size_t at = findNoCase(text, kToken); at != std::string::npos)
    text.replace(at, kToken.size(), registryFolderOf(registryPathOr(registryPath)));
  if (driveForm(text)) return lower(text);
  const std::string folder = ZFPATH();
  const bool driveFolder = driveForm(folder);
  const std::string base = driveFolder ? upper(folder) : folder;
  const auto relative = [&](std::string_view rest) { return driveFolder ? lower(rest) : std::string(rest); };
  if (text.empty()) return text;
  const char first = text[0];
  if ((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z')) return base + "\\" + relative(text);
  if (text.starts_with(".\\")) return base + relative(std::string_view(text).substr(1));
  if (first == '.') return base + "\\" + relative(text);
  return text;
}

std::string ZFUNMAKEPATH(std::string_view path, uint8_t shortForm) {
  if (trim(path).empty()) return {};
  const std::string registryFolder = foldIfDrive(ZFMAKEPATH(kToken));
  std::string folded = foldIfDrive(ZFMAKEPATH(path));
  std::string current;
  if (shortForm) {
    std::error_code error;
    current = systemPath(std::filesystem::current_path(error).string());
  } else {
    current = ZFPATH();
  }
  current = foldIfDrive(current) + "\\";
  if (const std::size_t at = folded.find(registryFolder); at != std::string::npos)
    folded.replace(at, registryFolder.size(), kToken);
  if (const std::size_t at = folded.find(current); at != std::string::npos) folded.erase(at, current.size());
  return std::string(clip(folded));
}

std::string ZFINTERNALNAME(int16_t file, std::string_view name) {
  if (name.find("\\!") != std::string_view::npos) return ZFMAKEPATH(name);
  return ZFMAKEPATH(std::string(clip(name)) + "\\!" + ZFROOTLABEL(file));
}

std::string ZFPHYSICALNAME(std::string_view name) {
  std::string text(name);
  if (const std::size_t inner = text.find("\\!"); inner != std::string::npos) {
    const std::size_t dot = text.find('.', inner);
    text = std::string(clip(std::string_view(text).substr(0, inner))) +
           (dot == std::string::npos ? std::string() : text.substr(dot));
  }
  text = std::string(clip(text));
  const std::size_t lastPart = text.find_last_of('\\');
  const std::size_t dot = text.rfind('.');
  const bool hasExtension = dot != std::string::npos && (lastPart == std::string::npos || dot > lastPart);
  return hasExtension ? text : text + ".tps";
}

std::string zfSignatureName(std::string_view internalName) { return std::string(clip(internalName)) + "V"; }

int16_t zfFileIdOfName(std::string_view internalName) {
  const std::size_t inner = internalName.find("\\!");
  if (inner == std::string_view::npos) return 0;
  // The bare label: the signature table's name adds a "V" to it.
  const std::string_view label = clip(internalName.substr(inner + 2)).substr(0, 3);
  return label.empty() ? 0 : ZFNUMBER(label);
}

std::string zfDefaultFileName(int16_t file) { return "corvane" + ZFROOTLABEL(file) + ".tps"; }

std::string zfRegistryName(int16_t /*file*/, uint8_t previous, uint8_t useCurrent,
                           std::optional<std::string_view> registryPath) {
  // No upgrade runs in this system yet, so the registry is always in the
  // current layout and only the previous flag chooses the previous folder.
  const std::string given = registryPath ? std::string(*registryPath) : std::string();
  if (previous) {
    const std::string previousBase = useCurrent ? ZFMAKEPATH(zf_glob.ZFPREVIOUSPATH)
                                                : ZFMAKEPATH(zf_glob.ZFPREVIOUSPATH, given);
    return previousBase + "corvanezfr\\!zfr";
  }
  const std::string base = useCurrent ? ZFMAKEPATH(zf_glob.ZFREGISTRYPATH) : ZFMAKEPATH(given, given);
  return base + "\\!zfr";
}

std::string ZFGETPATH(int16_t file, std::optional<std::string_view> registryPath) {
  if (file == kRegistryFile || (file != 0 && file == zf_glob.ZFREGISTRYPREVIOUSID))
    return zfRegistryName(file, 0, registryPath ? 0 : 1, registryPath);
  const std::string label = ZFROOTLABEL(file);
  if (file < 0)
    return ZFMAKEPATH(zf_glob.ZFPREVIOUSPATH, registryPath) + "corvane" + label + "\\!" + label;
  if (!siteAndStationKnown(file, "zfGetPath")) return {};
  if (registryPath) {
    ZFFORGETPATH(kRegistryFile, 0);
    ZFPUTNAME(kRegistryFile, zfRegistryName(kRegistryFile, 0, 0, registryPath));
  }
  bool opened = false;
  const int32_t code = readRegistryRecord(TRSITE(), file, TRSTATION(), opened);
  if (!opened) {
    // A registry named for this lookup alone is not kept after a failure either.
    if (registryPath) ZFFORGETPATH(kRegistryFile, 0);
    return {};
  }
  const std::string name = ZFMAKEPATH(storedPath(code, label), registryPath) + "\\!" + label;
  if (registryPath) ZFFORGETPATH(kRegistryFile, 0);
  return name;
}

bool zfOpenRegistry() {
  if (ZFGETNAME(kRegistryFile).empty()) ZFPUTNAME(kRegistryFile, zfRegistryName(kRegistryFile, 0, 1));
  ZFOPENTHIS(kRegistryFile, 0x42);
  return errorCode() == 0;
}

int32_t zfGetRegistryRecord(uint8_t site, int16_t file, std::string_view station) {
  bool opened = false;
  return readRegistryRecord(site, file, station, opened);
}

std::string ZFGETOLDPATH(int16_t file) {
  if (file == kRegistryFile || (file != 0 && file == zf_glob.ZFREGISTRYPREVIOUSID))
    return zfRegistryName(file, 0, 1);
  if (!siteAndStationKnown(file, "zfGetOldPath")) return {};
  const std::string label = ZFROOTLABEL(file);
  return ZFMAKEPATH(storedPath(zfGetRegistryRecord(TRSITE(), file, TRSTATION()), label)) + "\\!" + label;
}

int32_t ZFLOCATE(int16_t file) {
  if (file == 0) return -7;
  if (zfIsPathRemembered(file)) return 0;
  const std::string name = ZFGETPATH(file);
  // A data set's tables share one database, whose commits cover them all; a
  // table kept elsewhere would be written outside them, so it is not opened.
  if (file > 0 && file != kRegistryFile && !name.empty()) {
    const std::string label = ZFROOTLABEL(file);
    const std::string inDataSet = ZFMAKEPATH(std::string(kToken) + "corvane" + label) + "\\!" + label;
    if (name != inDataSet) {
      GXDISPLAYERROR(file,
                     "zfLocate: The registry places this table at " + name +
                         ", outside its data set; a data set's tables must lie together in its registry folder",
                     kRefusedLocation);
      ZFPUTNAME(file, "");
      return kRefusedLocation;
    }
  }
  ZFPUTNAME(file, name);
  return ZFGETNAME(file).empty() ? -12 : 0;
}

void ZFREMEMBERPATH(int16_t file) {
  const std::lock_guard lock(openFilesShared().mutex);
  if (uint8_t* flag = rememberedPath(file)) *flag = 1;
}

uint8_t zfIsPathRemembered(int16_t file) {
  const std::lock_guard lock(openFilesShared().mutex);
  const uint8_t* flag = rememberedPath(file);
  return flag ? *flag : 0;
}

int32_t ZFFORGETPATH(int16_t file, uint8_t quiet) {
  int32_t result = 0;
  if (ZFCLOSETIGHT(file) != 0) {
    ZFPUTNAME(file, "");
  } else {
    result = 52;
    if (!quiet) GXDISPLAYERROR(file, "zfForgetPath: Cannot physically close file!", 52);
  }
  zfForgetLocation(file);
  return result;
}

std::string ZFNEWTEMPFILENAME(std::optional<std::string_view> extension) {
  const std::string ext = extension ? std::string(extension->substr(0, 3)) : std::string("tmp");
  static thread_local std::mt19937 random{std::random_device{}()};
  const int32_t number = std::uniform_int_distribution<int32_t>(1, 99'999'999)(random);
  std::array<char, 16> digits{};
  std::snprintf(digits.data(), digits.size(), "%08d", number);
  std::error_code error;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  if (!error && !temp.empty()) {
    std::string folder = systemPath(temp.string());
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    return folder + digits.data() + "." + ext;
  }
  return ZFMAKEPATH(std::string(kToken) + "temp\\" + digits.data() + "." + ext);
}

}  // namespace corvane
