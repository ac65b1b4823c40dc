// The data set's registry: choosing and checking the registry file, the boot,
// previous and recover folders, the data set's name and its context files.
#include <atomic>
#include <filesystem>
#include <memory>

#include "modules/zf/glob.h"
#include "modules/zx/glob.h"
#include "modules/gx/data/paths.h"
#include "modules/gx/data_services/context_files.h"
#include "modules/tr/tr.h"
#include "modules/zf/zf.h"
#include "modules/zt/glob.h"
#include "modules/zx/zx.h"
#include "runtime/core/command_line.h"
#include "runtime/core/text.h"
#include "runtime/store/store.h"

namespace corvane {

namespace {

constexpr std::string_view kNoRegistry = "NoRegistrySet";

// Set once the registry opened in the current layout; the start-up switch is
// then no longer read.
std::atomic<bool> registryFound{false};

bool driveForm(std::string_view path) { return path.size() >= 2 && path[1] == ':'; }

// The registry path as it is kept: no extension, relative to the system folder
// when it lies below it.
std::string normalRegistryPath(std::string_view chosen) {
  std::string path(clipLeading(chosen));
  const std::string folder = ZFPATH();
  if (path.starts_with("..\\")) {
    const std::size_t slash = folder.rfind('\\');
    path = (slash == std::string::npos ? std::string() : folder.substr(0, slash + 1)) + path.substr(3);
  } else if (path.starts_with(".\\")) {
    path.erase(0, 2);
  }
  path = GXSETEXTENSION(clip(path), "");
  // Names in drive-letter form compare and stay folded; host paths keep their case.
  const bool fold = driveForm(path);
  const std::string prefix = folder + "\\";
  if (fold ? equalsFolded(std::string_view(path).substr(0, prefix.size()), prefix) : path.starts_with(prefix))
    path = fold ? lower(path.substr(prefix.size())) : path.substr(prefix.size());
  return path.empty() ? std::string(kNoRegistry) : path;
}

std::string folderSetting(std::string_view switchName, std::string_view otherwise) {
  std::string folder = commandSwitch(switchName);
  if (folder.empty()) folder = ZFMAKEPATH(otherwise);
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  return folder;
}

// Settles the data set's name from the switch "name=" and its context file.
void settleDataSetName() {
  const std::string file = ZFGETGLOBALINI(0);
  if (const std::string given = commandSwitch("name="); !given.empty()) GXPUTINI("DataSet", "Name", given, file);
  std::string name = GXGETINI("DataSet", "Name", "NoName", file);
  if (name.empty() || equalsFolded(name, "noname")) {
    if (TRSITE() == 0) name = "LIVE";
    else if (TRSITE() == 20) name = "TRAINING";
    if (!equalsFolded(name, "noname") && !name.empty()) GXPUTINI("DataSet", "Name", name, file);
  }
  zt_glob.ZTDATASETNAME = name;
}

void rememberInLocalContext() {
  const std::string& path = zf_glob.ZFREGISTRYPATH;
  const bool absolute = path.starts_with("\\") || driveForm(path);
  GXPUTINI("Corvane", "Registry", absolute ? path : ZFPATH() + "\\" + path, zx_glob.ZXINIFILENAME);
}

uint8_t noRegistry(uint8_t result) {
  zf_glob.ZFREGISTRYPATH = kNoRegistry;
  zf_glob.ZFREGISTRYPREVIOUSID = 0;
  return result;
}

}  // namespace

uint8_t ZFSETREGISTRYPATH(std::optional<std::string_view> path, uint8_t previous) {
  ZFFORGETPATH(kRegistryFile, 0);
  if (zf_glob.ZFREGISTRYPREVIOUSID != 0) ZFFORGETPATH(zf_glob.ZFREGISTRYPREVIOUSID, 0);

  std::string chosen;
  if (path && !trim(*path).empty() && trim(*path) != kNoRegistry) chosen = *path;
  else if (std::string given = commandSwitch("registry="); !registryFound && !given.empty()) chosen = given;
  else chosen = GXGETINI("Corvane", "Registry", kNoRegistry, zx_glob.ZXINIFILENAME);
  zf_glob.ZFREGISTRYPATH = normalRegistryPath(chosen);

  zf_glob.ZFBOOTPATH = folderSetting("boot=", "boot\\");
  zf_glob.ZFPREVIOUSPATH = folderSetting("previous=", "%registry%\\previous\\");
  zf_glob.ZFRECOVERPATH = folderSetting("recover=", "%registry%\\recover\\");
  if (zf_glob.ZFREGISTRYPATH == kNoRegistry) return noRegistry(0);

  settleDataSetName();

  const std::string name = zfRegistryName(kRegistryFile, previous, 1);
  if (ZFEXISTS(kRegistryFile, name, 1, 1) != 1) return noRegistry(2);
  switch (ZFEXISTS(kRegistryFile, name, 0, 1)) {
    case 1:
      if (path && !previous) rememberInLocalContext();
      zf_glob.ZFREGISTRYPREVIOUSID = 0;
      registryFound = true;
      return 1;
    case 3:
      // No older layout of the registry is known, so none is tried.
      return noRegistry(3);
    default:
      return noRegistry(0);
  }
}

std::string ZFGETGLOBALINI(uint8_t installation) {
  if (installation) return std::string(clip(zf_glob.ZFSYSTEMPATH)) + "\\system.set";
  // The registry folder expanded: the context files resolve a relative name
  // against the folder the process started in, which need not be the system folder.
  return ZFMAKEPATH("%registry%\\corvane.set");
}

void zfResetRegistryFound() { registryFound = false; }

bool zfRegistryChosen() {
  const std::string_view registry = trim(zf_glob.ZFREGISTRYPATH);
  return !registry.empty() && registry != kNoRegistry;
}

}  // namespace corvane
