// The file system's start and stop: the installation and system folders, the
// file limits and the registry at pre-initialisation; the tables opened at
// log-in and whether the station works on live or training data.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "modules/zf/glob.h"
#include "modules/zx/glob.h"
#include "modules/gx/data/paths.h"
#include "modules/gx/gx.h"
#include "modules/gx/ui_services/monitor.h"
#include "modules/tr/tr.h"
#include "modules/zf/zf.h"
#include "modules/zx/zx.h"
#include "runtime/core/command_line.h"
#include "runtime/core/text.h"
#include "runtime/threads/threads.h"

namespace corvane {

namespace {

constexpr std::string_view kProgramFolder = "sys\\corvane";
constexpr int32_t kTrainingSite = 20;

struct LoginFiles {
  int loginThread = 0;
  std::array<uint8_t, kLastTable + 1> opened{};
};
LoginFiles& loginFiles() {
  static LoginFiles files;
  return files;
}

std::string currentFolder() {
  std::error_code error;
  std::string folder = systemPath(std::filesystem::current_path(error).string());
  while (folder.size() > 1 && folder.back() == '\\') folder.pop_back();
  return folder;
}

// The installation folder from the program's path: the part before the "sys"
// folder that holds the main program (whose name begins with "corvane").
std::optional<std::string> installationFolder(std::string_view program) {
  const std::string path = systemPath(program);
  for (std::size_t at = path.find(kProgramFolder); at != std::string::npos; at = path.find(kProgramFolder, at + 1)) {
    if (at > 0 && path[at - 1] != '\\') continue;
    if (path.find('\\', at + 4) != std::string::npos) continue;  // not the program's own file name
    if (at == 0) return currentFolder();
    std::string folder = path.substr(0, at);
    while (folder.size() > 1 && folder.back() == '\\') folder.pop_back();
    return folder;
  }
  return std::nullopt;
}

}  // namespace

bool zfPreInit() {
  zfResetMainInit();
  zf_glob.ZFREGISTRYPATH.clear();
  zf_glob.ZFSYSTEMPATH.clear();
  if (zx_glob.ZXSHUTTINGDOWN) return true;

  // A process that is not the main program (a test program) records no program
  // path; it is taken as started from its installation folder.
  const std::string program = programPath();
  const std::optional<std::string> installation =
      program.empty() ? std::optional<std::string>(currentFolder()) : installationFolder(program);
  if (!installation) {
    GXMESSAGE("The system must be started by the CORVANE_GO.EXE program and it must be in the SYS sub-folder!",
              "Improper Corvane installation");
    return false;
  }
  zf_glob.ZFSYSTEMPATH = *installation;
  zfSetSystemFolder(currentFolder());
  zfResetUseCounter();
  zf_glob.zfGlobalMinFiles = 7;
  zf_glob.zfGlobalMaxFiles = 25;
  zfCacheReset();
  ZFSETREGISTRYPATH(zf_glob.ZFREGISTRYPATH);
  return true;
}

void zfPostInit() {
  LoginFiles& login = loginFiles();
  if (zx_glob.ZXSHUTTINGDOWN) {
    if (threadNumber() != login.loginThread) {
      GXDISPLAYERROR(0,
                     "zfCloseLoginFiles: Called from wrong thread!\nExpected: " + std::to_string(login.loginThread) +
                         ", got: " + std::to_string(threadNumber()),
                     -9);
      return;
    }
    for (int16_t file = 1; file <= kLastTable; ++file) {
      if (!login.opened[file]) continue;
      ZFCLOSE(file);
      login.opened[file] = 0;
    }
    return;
  }
  login.loginThread = threadNumber();
  if (zf_glob.zfOpenAllOnLogin && GXMONITORSTART("Opening files")) {
    const int32_t last = std::min<int32_t>(kLastTable, zf_glob.zfGlobalMaxFiles);
    for (int16_t file = 1; file <= last; ++file) {
      if (file == kHeaderFile || file == kRegistryFile) continue;
      if (GXMONITORSTEP("Opening " + upper(ZFLABEL(file))) != 0) break;
      if (ZFOPEN(file) != 0) break;
      login.opened[file] = 1;
    }
    GXMONITORSTOP();
  }
  const bool training = TRSITE() == kTrainingSite;
  zf_glob.ZFUSINGTRAININGDATA = training ? 1 : 0;
  zf_glob.ZFUSINGLIVEDATA = training ? 0 : 1;
}

void zfFatalError(std::string_view message) {
  const std::string text = "Fatal error!\n\n" + std::string(message);
  if (zx_glob.ZXFRAMERUNNING) {
    // The frame shuts the system down and shows why.
    zx_glob.ZXSHUTDOWNREASON = std::string(utf8Cut(text, 256));
    postEvent(zx_glob.ZXFRAMETHREAD, Event(event::kCloseDown));
    return;
  }
  while (TRCOMMITTED(0) != 0) {
    TRABORT(0, "zfFatalError", -9);
    TREND();
  }
  std::fputs(("\aCorvane " + text + "\n").c_str(), stderr);
  std::_Exit(1);
}

void zfDefaultChanged() {
  // Records are described afresh at each ZFDESCRIBE until the record
  // descriptions keep a cache; the record caches follow the new limits now.
  for (int16_t file = 1; file <= kLastTable; ++file)
    zfCacheTrim(file, zf_glob.zfMaxCacheRecords, zf_glob.zfMaxCacheAge);
}

bool zfIsLoginFile(int16_t file) { return file > 0 && file <= kLastTable && loginFiles().opened[file]; }

}  // namespace corvane
