// Physical opens and closes of tables' files for the calling thread, within the
// process's file limit, with the read-only and lock-file checks of a first open.
#include <fmt/format.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>

#include "modules/zf/glob.h"
#include "modules/gx/data/paths.h"
#include "modules/gx/ui_services/errors.h"
#include "modules/tr/tr.h"
#include "modules/zf/open_files_state.h"
#include "modules/zf/zf.h"
#include "runtime/core/last_error.h"
#include "runtime/core/text.h"
#include "runtime/threads/threads.h"

namespace corvane {
namespace {

constexpr int32_t kTooManyOpen = 4;
constexpr int32_t kDenied = 5;
constexpr int32_t kNotFound = 2;
constexpr int32_t kNotOpen = 37;
constexpr int32_t kAlreadyOpen = 52;
constexpr int32_t kInvalidFile = 36;
constexpr int32_t kStopped = -12;
// The site a data-set build runs under: the data set has no lock file yet and
// its boot copies are what is being built.
constexpr uint8_t kBuildSite = 21;

bool isTable(int16_t file) { return file >= 1 && file <= kLastTable; }
std::size_t slot(int16_t file) { return static_cast<std::size_t>(file); }
std::size_t oldSlot(int16_t file) { return static_cast<std::size_t>(-file); }

// The per-thread counts use the thread's number; a thread that is not a
// procedure thread (a test's, the main program's before it adopts one) counts as 0.
std::size_t thisThread() {
  const int number = threadNumber();
  return number >= 1 && number <= kMaxThreads ? static_cast<std::size_t>(number) : 0;
}

bool registryChosen() { return zfRegistryChosen(); }

// The data set's lock file, which every station must journal through: beside
// the registry, whose path may be kept relative to the system folder.
std::string lockFileName() {
  const std::string_view registry = trim(zf_glob.ZFREGISTRYPATH);
  const std::size_t slash = registry.find_last_of('\\');
  return ZFMAKEPATH(std::string(slash == std::string_view::npos ? std::string_view() : registry.substr(0, slash + 1)) +
                    "corvane.tcf");
}

// Whether two names of a file name the same one: a relative name (a registry
// path such as "data\corvanezfr") lies below the system folder, as the
// registry's paths do, and both are compared resolved.
bool sameFile(std::string_view a, std::string_view b) {
  const auto resolved = [](std::string_view name) -> std::string {
    const std::string made = ZFMAKEPATH(trim(name));
    const std::optional<std::string> host = hostPath(made);
    if (!host) return upper(made);
    std::error_code error;
    std::filesystem::path path = std::filesystem::weakly_canonical(std::filesystem::absolute(*host, error), error);
    return error ? upper(made) : path.lexically_normal().string();
  };
  if (upper(trim(a)) == upper(trim(b))) return true;
  return resolved(a) == resolved(b);
}

bool isFile(std::string_view name) {
  const std::optional<std::string> host = hostPath(name);
  std::error_code error;
  return host && std::filesystem::is_regular_file(*host, error);
}


// The database a table's file lies in, and whether it or its folder lets
// nobody write: the store would open it and only fail at the first write.
bool readOnly(int16_t file) {
  const std::string physical = ZFGETNAME(file);
  std::string_view name = trim(physical);
  if (const std::size_t inner = name.find("\\!"); inner != std::string_view::npos) name = name.substr(0, inner);
  const std::optional<std::string> host = hostPath(name);
  if (!host) return false;
  const std::filesystem::path folder = std::filesystem::path(*host).parent_path();
  const auto unwritable = [](const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  };
  return unwritable(folder / "corvanezfr.sqlite") || unwritable(folder.empty() ? "." : folder);
}

// Each physical open holds a descriptor: the process may use as many as its
// hard limit allows before an open answers 4 and an idle file is closed.
bool raiseDescriptorLimit() {
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return false;
  limit.rlim_cur = limit.rlim_max;
  return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

[[noreturn]] void fatalStop(std::string_view text) { stopProgram(text); }

void noteOpened(int16_t file, uint8_t boot, uint8_t exclusive) {
  ZfOpenEntry& open = zfOpenState(file);
  ZfThredEntry& thred = zfThred(file);
  open.OPENED = 1;
  open.EXCLUSIVE = exclusive;
  thred.KEYSEQUENCE = 0;
  thred.DIRECTION = 1;
  OpenFilesShared& shared = openFilesShared();
  const std::lock_guard lock(shared.mutex);
  if (file < 0) {
    shared.oldLocated[oldSlot(file)] = 1;
    if (++shared.oldUseCount[oldSlot(file)] == 1) ++shared.openFiles;
    return;
  }
  open.BOOTMODE = boot;
  thred.LASTKEYSEQUENCE = 0;
  thred.WATCHARMED = thred.WATCHACTIVE = thred.NOMEMOARMED = thred.NOMEMOACTIVE = 0;
  thred.NOSUSPEND = 0;
  shared.located[slot(file)] = 1;
  ++shared.threadFiles[thisThread()];
  shared.openOnThread[thisThread()][slot(file)] = 1;
  if (++shared.fileThreads[slot(file)] == 1) ++shared.openFiles;
}

void noteClosed(int16_t file) {
  ZfOpenEntry& open = zfOpenState(file);
  ZfThredEntry& thred = zfThred(file);
  open.OPENED = 0;
  thred.KEYSEQUENCE = 0;
  OpenFilesShared& shared = openFilesShared();
  const std::lock_guard lock(shared.mutex);
  if (file < 0) {
    if (--shared.oldUseCount[oldSlot(file)] == 0) --shared.openFiles;
    return;
  }
  thred.LASTKEYSEQUENCE = 0;
  --shared.threadFiles[thisThread()];
  shared.openOnThread[thisThread()][slot(file)] = 0;
  if (--shared.fileThreads[slot(file)] == 0) --shared.openFiles;
}

bool located(int16_t file) {
  OpenFilesShared& shared = openFilesShared();
  const std::lock_guard lock(shared.mutex);
  return file > 0 ? shared.located[slot(file)] != 0 : shared.oldLocated[oldSlot(file)] != 0;
}

// The first open of a table in the process, bracketed by a recovery mark: a
// crash or a damaged file during it leaves the file marked for the next start.
int32_t ownerOpen(int16_t file, uint8_t mode) {
  OpenFilesShared& shared = openFilesShared();
  const bool first = isTable(file) && file != kSignatureFile && shared.recoverMarked[slot(file)] == 0;
  if (first) ZFRECOVERSET(file, 0, 0);
  ZFOPENTHIS(file, mode);
  const int32_t code = errorCode();
  if (first) {
    if (code != kInvalidFile) ZFRECOVERCLEAR(file, 0, 0);
    shared.recoverMarked[slot(file)] = 1;
  }
  return code;
}

bool isRegistry(int16_t file) {
  return file == kRegistryFile || (file != 0 && file == zf_glob.ZFREGISTRYPREVIOUSID);
}

// The lock file the data set journals through must exist, and the store must
// answer it for the table; a data set without it is not one every station shares.
// A data-set build makes the lock file, so its existence is not asked for then.
void checkLockFile(int16_t file, int32_t code) {
  OpenFilesShared& shared = openFilesShared();
  const std::string expected = lockFileName();
  const bool opened = code == 0 || code == kAlreadyOpen;
  const bool building = TRSITE() == kBuildSite;
  if (!building && (!opened || !shared.tcfChecked || isRegistry(file)) && !isFile(expected)) {
    if (opened) ZFCLOSETHIS(file);
    const std::string registry(trim(zf_glob.ZFREGISTRYPATH));
    fatalStop(fmt::format(
        "The TCF [{}] cannot be located!\n\nThis file is required to ensure the integrity of your data. If its "
        "genuinely missing, copy the one in your ..\\corvane\\DATA\\BOOT folder to the {} folder. If it does seem "
        "to exist in the proper place, check your network and/or access privileges.\n\nCorvane cannot run until "
        "you resolve this problem.",
        expected, registry.substr(0, registry.find_last_of('\\'))));
  }
  if (!opened) return;
  if (!building) shared.tcfChecked = true;
  if (isRegistry(file) && !sameFile(zfSendThis(file, "TCF"), expected)) {
    zfSendThis(file, "TCF=" + expected);
    if (!sameFile(zfSendThis(file, "TCF"), expected)) {
      ZFCLOSETHIS(file);
      fatalStop(fmt::format("The TCF [{}] path cannot be set in the TPS file driver!\n\nCorvane cannot be run until "
                            "you resolve this problem.",
                            expected));
    }
  }
  if (file != kSignatureFile && !sameFile(zfSendThis(file, "TCF"), expected)) {
    ZFCLOSETHIS(file);
    fatalStop(fmt::format(
        "The TCF [{}] path is missing in the TPS file driver!\n\nCorvane cannot be run until you resolve this problem.",
        expected));
  }
}

}  // namespace

int32_t zfOpenFiles() { return openFilesShared().openFiles; }
int32_t zfThreadFiles(int thread) {
  return thread >= 0 && thread <= kMaxThreads ? openFilesShared().threadFiles[static_cast<std::size_t>(thread)] : 0;
}

int32_t zfOpenUsing(int16_t file, uint8_t mode) {
  int32_t code = ownerOpen(file, mode);
  OpenFilesShared& shared = openFilesShared();
  if (isTable(file)) {
    const bool writing = (mode & 0x0F) != 0;
    if (writing && shared.readOnlyWarned[slot(file)] == 0) {
      if (readOnly(file)) {
        if (code == 0) ZFCLOSETHIS(file);
        fatalStop(fmt::format(
            "The file [{}] is marked as read-only when write access is required.\n\nCorvane cannot run until you "
            "allow write access to this file.\n\nNote: Files copied from a CD using Windows Explorer or My Computer "
            "can become read-only.",
            trim(ZFGETNAME(file))));
      }
      if (file != kSignatureFile) shared.readOnlyWarned[slot(file)] = 1;
    }
    if (code == 0) zfClearRecordThis(file, 0);
  }
  if (code == 0 || code == kAlreadyOpen || (code == kNotFound && !isFile(lockFileName()))) checkLockFile(file, code);
  return code;
}

int32_t zfOpenPhysical(int16_t file, uint8_t boot, uint8_t quiet, uint8_t exclusive,
                       std::optional<std::string_view> registry) {
  static const bool raised [[maybe_unused]] = raiseDescriptorLimit();
  if (zfOpenFiles() >= zf_glob.zfGlobalMaxFiles) {
    for (int32_t calls = 0; calls < zfOpenFiles() - zf_glob.zfGlobalMaxFiles + 1; ++calls) zfCloseOldestIdle();
    if (zfOpenFiles() >= zf_glob.zfGlobalMaxFiles)
      return GXDISPLAYERROR(file, "Open:Corvane limit exceeded", kTooManyOpen);
  }
  if (file == 0) return GXDISPLAYERROR(0, "zfOpenPhysical: No FileId", kErrorBadFileId);
  // A remembered path (a copy being verified or rebuilt) is opened as it is named.
  const bool skipResolve = file == kSignatureFile || (file > 0 ? boot == 0 && located(file) : located(file)) ||
                           (boot == 0 && !registry && zfIsPathRemembered(file) != 0);
  if (!skipResolve) {
    if (!registryChosen() && zfSetRegistry() == kErrorUserInterrupt) return kErrorUserInterrupt;
    if (boot == 1) {
      if (TRSITE() == kBuildSite)
        return GXDISPLAYERROR(0, "zfOpenPhysical: Attempt to open boot file while booting!", kErrorInternal);
      if (registry) return GXDISPLAYERROR(0, "zfOpenPhysical: Cannot use remote registry with a boot file", kErrorInternal);
      std::string folder(trim(zf_glob.ZFBOOTPATH));
      if (!folder.empty() && folder.back() != '\\') folder += '\\';
      ZFPUTNAME(file, folder + ZFGETPATH(file, std::string_view("\\")).substr(1));
    } else {
      ZFPUTNAME(file, ZFGETPATH(file, registry));
    }
  }
  const uint8_t mode = exclusive ? 0x12 : 0x42;
  int32_t code = zfOpenUsing(file, mode);
  while (code == kTooManyOpen && zfCloseOldestIdle() != 0) code = zfOpenUsing(file, mode);
  if (code != 0) {
    if (file == kSignatureFile) {
      GXSETERRORCODE(0);
    } else if (!quiet) {
      const std::string_view text =
          !exclusive ? "zfOpenPhysical: zfOpenUsing(FileId,42h)"
          : code == kDenied
              ? "zfOpenPhysical: zfOpenUsing(FileId,12h)\n\nAccess has been denied while trying to open the file for "
                "exclusive use (e.g. when doing a back-up or a verify). This propably means that another Corvane "
                "session has already opened the file. You will have to try the operation you are attempting again "
                "later."
              : "zfOpenPhysical: zfOpenUsing(FileId,12h)";
      GXDISPLAYERROR(file, text, code);
    }
    if (code != kAlreadyOpen) return code;
    GXSETERRORCODE(0);
  }
  noteOpened(file, boot, exclusive);
  return 0;
}

int32_t zfClosePhysical(int16_t file, uint8_t dropCache) {
  if (file == 0) return GXDISPLAYERROR(0, "zfClosePhysical: No FileId", kErrorBadFileId);
  if (dropCache == 1) zfCacheTrim(file, 0, 0);
  ZFCLOSETHIS(file);
  const int32_t code = errorCode();
  if (code == kNotOpen) {
    GXDISPLAYERROR(file, file > 0 ? "zfClosePhysical: File unexpectedly closed!"
                                  : "zfClosePhysical: 'Old' file unexpectedly closed!", code);
  } else if (code != 0) {
    return GXDISPLAYERROR(file, file > 0 ? "zfClosePhysical: Cannot close file" : "zfClosePhysical: Cannot close 'old' file",
                          code);
  }
  noteClosed(file);
  return 0;
}

uint8_t zfCloseOldestIdle() {
  if (TRACTIVE(0)) return 0;
  int32_t floor = -1;
  const int32_t counter = zfUseCounter();
  for (;;) {
    int16_t oldest = 0;
    const auto consider = [&](int16_t file) {
      const ZfOpenEntry& open = zfOpenState(file);
      if (open.OPENED != 1 || open.OPENCOUNT != 0 || open.USESTAMP >= counter || open.USESTAMP <= floor) return;
      if (oldest == 0 || open.USESTAMP < zfOpenState(oldest).USESTAMP) oldest = file;
    };
    for (int16_t file = 1; file <= kLastTable; ++file) consider(file);
    if (oldest == 0)
      for (int16_t file = -1; file >= kOldestLayoutId; --file) consider(file);
    if (oldest == 0) return 0;
    if (zfClosePhysical(oldest, oldest < 0 ? 1 : 0) == 0) return 1;
    floor = zfOpenState(oldest).USESTAMP;
  }
}

uint8_t ZFCLOSETIGHT(int16_t file) {
  if (file == 0 || file == kAnonymousFile) {
    GXDISPLAYERROR(0, "zfCloseTight: No FileId", kErrorBadFileId);
    return 0;
  }
  if (file > kAnonymousFile || file < kOldestLayoutId) {
    GXDISPLAYERROR(0, fmt::format("zfCloseTight: Bad file ID [{}]", file), kErrorBadFileId);
    return 0;
  }
  const ZfOpenEntry& open = zfOpenState(file);
  if (open.OPENCOUNT > 0) return 0;
  if (open.OPENED == 0) return 1;
  if (file > 0 && TRINCLUDED(file, 255)) return 0;
  if (file < 0) return zfClosePhysical(file, 1) == 0 ? 1 : 0;
  if (zfClosePhysical(file, 0) != 0) return 0;
  if (!zfIsOpenAnywhere(file)) zfCacheTrim(file, 0, 0);
  return 1;
}

int16_t ZFCLOSETIGHTALL(uint8_t forget) {
  int16_t first = 0;
  const auto tight = [&](int16_t file) {
    if (ZFCLOSETIGHT(file) == 0 && first == 0) first = file;
    if (forget == 1) ZFFORGETPATH(file, 1);
  };
  for (int16_t file = 1; file <= kLastTable; ++file) tight(file);
  for (int16_t file = -1; file >= kOldestLayoutId; --file) tight(file);
  return first;
}

uint8_t zfIsOpenAnywhere(int16_t file) {
  if (!isTable(file)) return 0;
  OpenFilesShared& shared = openFilesShared();
  const std::lock_guard lock(shared.mutex);
  return shared.fileThreads[slot(file)] != 0 ? 1 : 0;
}

std::string zfOpenOnThreads(int16_t file) {
  std::string threads;
  if (!isTable(file)) return threads;
  OpenFilesShared& shared = openFilesShared();
  const std::lock_guard lock(shared.mutex);
  for (std::size_t thread = 1; thread <= kMaxThreads; ++thread)
    if (shared.openOnThread[thread][slot(file)] != 0) threads += fmt::format(",{}", thread);
  return threads.empty() ? threads : threads.substr(1);
}

}  // namespace corvane
