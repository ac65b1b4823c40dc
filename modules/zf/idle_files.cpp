// Idle closing, suspend and resume: a thread gives back the files it holds
// idle past the hold time and suspends tables it keeps open but does not use;
// a suspended table comes back with its buffer and scan on its next use.
#include <fmt/format.h>

#include "modules/zx/glob.h"
#include "modules/zf/glob.h"
#include "modules/gx/ui_services/errors.h"
#include "modules/gx/ui_services/monitor.h"
#include "modules/tr/transactions.h"
#include "modules/zf/open_files_state.h"
#include "modules/zf/zf.h"
#include "modules/zt/glob.h"
#include "modules/zt/messages.h"
#include "modules/zx/zx.h"
#include "runtime/threads/threads.h"

namespace corvane {
namespace {

bool isTable(int16_t file) { return file >= 1 && file <= kLastTable; }
bool olderThan(int32_t lastUsed, int32_t seconds) { return zfClock() - lastUsed > seconds * 100; }

}  // namespace

void ZFCLOSEIDLEFILES(int16_t threadNo) {
  if (threadNo == 0) {
    if ((zf_glob.zfHoldFileOpenTime == 0 && zf_glob.zfSuspendFileTime == 0) || zt_glob.ZTTHREADSUNLOCKED != 0) return;
    for (int thread = 1; thread <= kMaxThreads; ++thread)
      if (zfThreadFiles(thread) != 0) ZTSIGNALFILEIDLE(thread);
    return;
  }
  if (threadNo != threadNumber()) return;
  for (int16_t file = 1; file <= kLastTable; ++file) {
    ZfOpenEntry& open = zfOpenState(file);
    if (open.OPENED != 1) continue;
    if (open.OPENCOUNT == 0) {
      if (zf_glob.zfHoldFileOpenTime != 0 && olderThan(open.LASTUSED, zf_glob.zfHoldFileOpenTime))
        zfClosePhysical(file, 0);
    } else if (zf_glob.zfSuspendFileTime != 0 && olderThan(open.LASTUSED, zf_glob.zfSuspendFileTime)) {
      zfSuspend(file);
      open.LASTUSED = zfClock();
    }
  }
}

int32_t zfSuspend(int16_t file) {
  if (zx_glob.ZXFRAMERUNNING == 0 || zx_glob.ZXSHUTTINGDOWN != 0) return 0;
  if (!isTable(file) || file == kSignatureFile) return 0;
  const ZfOpenEntry& open = zfOpenState(file);
  const ZfThredEntry& thred = zfThred(file);
  if (open.BOOTMODE || open.EXCLUSIVE || thred.NOSUSPEND || open.OPENED != 1 || open.OPENCOUNT <= 0) return 0;
  if (thred.WATCHACTIVE || !ZFISXTX(file).empty() || TRCOMMITTED(0) != 0) return 0;
  if (const int32_t code = ZFPUSH(file, 0); code != 0) return code;
  if (const int32_t code = ZFSAVEPOSITION(file, 1); code != 0) {
    ZFPOP(file, 0);
    return code;
  }
  if (const int32_t code = zfClosePhysical(file, 0); code != 0) {
    ZFPOP(file, 0);
    return code;
  }
  return 0;
}

int32_t zfUnsuspend(int16_t file) {
  if (!isTable(file)) return 0;
  ZfOpenEntry& open = zfOpenState(file);
  open.LASTUSED = zfClock();
  if (open.OPENED == 1 || open.OPENCOUNT == 0) return 0;
  OpenFilesShared& shared = openFilesShared();
  uint8_t& resuming = shared.resuming[static_cast<std::size_t>(file)];
  if (resuming != 0) return kErrorUnspecified;
  resuming = 1;
  const int16_t count = open.OPENCOUNT;
  int32_t code = zfOpenPhysical(file, 0, 0, 0);
  if (code != 0 && GXMONITORSTART(fmt::format("Resuming file [{}]", ZFLABEL(file)))) {
    // Someone may answer the monitor; without anybody (an agent) the attempts
    // stop after a limit with the open's code instead of waiting for ever.
    for (int attempt = 1; code != 0 && attempt <= kResumeAttempts; ++attempt) {
      GXMONITORPAUSE(1);
      if (const int32_t stop = GXMONITORSTEP(fmt::format("Resume attempt#{}", attempt)); stop != 0) {
        code = stop;
        break;
      }
      code = zfOpenPhysical(file, 0, 0, 0);
    }
    GXMONITORSTOP();
  }
  resuming = 0;
  open.OPENCOUNT = count;
  if (code != 0) return code;
  return ZFPOP(file, 0);
}

int32_t ZFRESUME(int16_t file, std::optional<uint8_t> noSuspend) {
  const auto resume = [&](int16_t table) {
    if (noSuspend) zfThred(table).NOSUSPEND = *noSuspend;
    return zfUnsuspend(table);
  };
  if (file < 0 || file > kLastTable) return 0;
  if (file != 0) return resume(file);
  int32_t last = 0;
  for (int16_t table = 1; table <= kLastTable; ++table)
    if (const int32_t code = resume(table); code != 0) last = code;
  return last;
}

}  // namespace corvane
