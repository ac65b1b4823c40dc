// Logical opens and closes of tables per thread, counted and nested, and the
// process's operation counter that orders a thread's tables by recency.
#include <fmt/format.h>

#include <atomic>

#include "modules/zf/glob.h"
#include "modules/gx/ui_services/errors.h"
#include "modules/tr/transactions.h"
#include "modules/zf/open_files_state.h"
#include "modules/zf/zf.h"
#include "modules/zu/glob.h"

namespace corvane {
namespace {

std::atomic<int32_t> useCounter{1};

bool isTable(int16_t file) { return file >= 1 && file <= kLastTable; }

int32_t openTable(int16_t file, uint8_t noPush, uint8_t boot, uint8_t quiet, uint8_t exclusive,
                  std::optional<std::string_view> registry) {
  ZfOpenEntry& open = zfOpenState(file);
  ZfThredEntry& thred = zfThred(file);
  if (TRISTRANSACTIONSFAST(0) != 0) exclusive = 1;
  if (open.OPENED == 0) {
    if (const int32_t code = zfOpenPhysical(file, boot, quiet, exclusive, registry); code != 0) return code;
  } else if (boot != open.BOOTMODE) {
    return GXDISPLAYERROR(file, "zfOpen: Attempt to mix normal/boot open modes!", kErrorInternal);
  } else if (exclusive == 1 && open.EXCLUSIVE == 0) {
    if (ZFCLOSETIGHT(file) == 0) return GXDISPLAYERROR(file, "zfOpen: Cannot change open mode. File is in use.", 52);
    if (const int32_t code = zfOpenPhysical(file, boot, quiet, exclusive, registry); code != 0) return code;
  } else if (open.OPENCOUNT > 0 && noPush == 1) {
    ++thred.REOPENED;
  } else if (open.OPENCOUNT > 0) {
    if (ZFISQUEUED(file))
      if (const int32_t code = ZFPUSH(file, 0); code != 0) return code;
    thred.REOPENED = 0;
  } else {
    thred.KEYSEQUENCE = 0;
    thred.LASTKEYSEQUENCE = 0;
    thred.REOPENED = 0;
  }
  open.LASTUSED = zfClock();
  open.USESTAMP = useCounter.load();
  ++open.OPENCOUNT;
  return 0;
}

int32_t openOld(int16_t file, uint8_t noPush, uint8_t boot, std::optional<std::string_view> registry) {
  if (boot == 1) return GXDISPLAYERROR(0, fmt::format("zfOpen: Attempt to open old boot file [{}]", ZFLABEL(file)), kErrorRefused);
  if (registry) return GXDISPLAYERROR(0, "zfOpen: Cannot use remote registry with an old file", kErrorInternal);
  ZfOpenEntry& open = zfOpenState(file);
  ZfThredEntry& thred = zfThred(file);
  if (open.OPENED == 0) {
    if (const int32_t code = zfOpenPhysical(file, 0, 0, 1); code != 0) return code;
  } else if (open.OPENCOUNT > 0) {
    thred.REOPENED = noPush == 1 ? static_cast<int16_t>(thred.REOPENED + 1) : int16_t{0};
  }
  open.USESTAMP = useCounter.load();
  ++open.OPENCOUNT;
  return 0;
}

// The last close of a table: boot copies, the registry during an upgrade and
// exclusive files outside transactions close at once; others are held idle
// while the process trims its idle files towards the lower limit.
void lastClose(int16_t file) {
  const ZfOpenEntry& open = zfOpenState(file);
  // An upgrade switches the registry between its saved copy and the live one,
  // so the next open must resolve it again.
  if (open.BOOTMODE || (file == kRegistryFile && zu_glob.ZUUPGRADEINPROGRESS != 0)) {
    zfClosePhysical(file, 1);
    ZFFORGETPATH(file, 0);
    return;
  }
  if (open.EXCLUSIVE && TRISTRANSACTIONSFAST(0) == 0 && !TRACTIVE(0)) {
    zfClosePhysical(file, 0);
    return;
  }
  if (TRACTIVE(0)) return;
  for (int32_t calls = 0; zfOpenFiles() > zf_glob.zfGlobalMinFiles && calls < zfOpenFiles() - zf_glob.zfGlobalMinFiles;
       ++calls)
    zfCloseOldestIdle();
}

}  // namespace

int32_t zfUseCounter() { return useCounter.load(); }
void zfResetUseCounter() { useCounter = 1; }

int32_t ZFOPEN(int16_t file, uint8_t noPush, uint8_t boot, uint8_t quiet, uint8_t exclusive,
               std::optional<std::string_view> registry) {
  if (const int32_t code = zfUnsuspend(file); code != 0) return code;
  if (registry && registry->empty()) registry.reset();
  int32_t code = 0;
  if (file > kLastTable || file < kOldestLayoutId)
    return GXDISPLAYERROR(0, fmt::format("zfOpen: Bad file ID [{}]", file), kErrorBadFileId);
  if (file == kSignatureFile) return GXDISPLAYERROR(0, "zfOpen: Attempt to directly open a signature", kErrorBadFileId);
  if (file == 0) return GXDISPLAYERROR(0, "zfOpen: No file ID", kErrorBadFileId);
  code = file > 0 ? openTable(file, noPush, boot, quiet, exclusive, registry) : openOld(file, noPush, boot, registry);
  if (code == 0) ++useCounter;
  return code;
}

void ZFCLOSE(int16_t file) {
  if (zfUnsuspend(file) != 0) return;
  const int32_t stamp = ++useCounter;
  if (file == 0 || file == kAnonymousFile) {
    GXDISPLAYERROR(0, "zfClose: No FileId", kErrorBadFileId);
    return;
  }
  if (file > kAnonymousFile || file < kOldestLayoutId) {
    GXDISPLAYERROR(0, fmt::format("zfClose: Bad file ID [{}]", file), kErrorBadFileId);
    return;
  }
  ZfOpenEntry& open = zfOpenState(file);
  ZfThredEntry& thred = zfThred(file);
  open.USESTAMP = stamp;
  if (open.OPENCOUNT == 0) {
    GXDISPLAYERROR(file, "zfClose: Attempt to close file when not open!", kErrorInternal);
    return;
  }
  --open.OPENCOUNT;
  if (thred.REOPENED > 0) {
    --thred.REOPENED;
    return;
  }
  if (file < 0) {
    if (open.OPENCOUNT == 0) {
      zfClosePhysical(file, 1);
      ZFFORGETPATH(file, 0);
    }
    return;
  }
  if (open.OPENCOUNT > 0) {
    if (ZFISQUEUED(file)) ZFPOP(file, 0);
    return;
  }
  lastClose(file);
}

uint8_t ZFISOPEN(int16_t file) {
  if (!isTable(file)) return 0;
  if (zfOpenState(file).OPENCOUNT == 0) return 0;
  zfUnsuspend(file);
  return 1;
}

}  // namespace corvane
