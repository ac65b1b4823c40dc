// Verifying a table's file (its records, every key from both ends, the
// record-number key, the store's own check of the table and its indexes, and
// a write that leaves nothing behind) and rebuilding it (every key, then the
// record numbers its records lack).
#include <fmt/format.h>

#include "modules/gx/ui_services/errors.h"
#include "modules/gx/ui_services/monitor.h"
#include "modules/ls/ls.h"
#include "modules/tr/tables.h"
#include "modules/tr/transactions.h"
#include "modules/zf/glob.h"
#include "modules/zf/table_layer.h"
#include "modules/zf/zf.h"
#include "runtime/core/last_error.h"
#include "runtime/core/text.h"
#include "runtime/store/store.h"

namespace corvane {
namespace {

constexpr int16_t kRecordNumberFile = 48;  // the record-number table a write draws from
constexpr int32_t kQuickReads = 10;        // records the quick read takes from each end
constexpr int kWriteRounds = 3;
constexpr int kAddTries = 10;
constexpr int32_t kCollisionStep = 10;

bool isRegistry(int16_t file) { return file == kRegistryFile || (file != 0 && file == zf_glob.ZFREGISTRYPREVIOUSID); }

std::string labelOf(int16_t file) { return upper(ZFLABEL(file)); }

std::optional<std::string_view> copyName(std::optional<std::string_view> name) {
  return name && !trim(*name).empty() ? name : std::nullopt;
}

int32_t missingRecNos(int16_t file) { return ZFRECORDS(file, 0) - ZFRECORDS(file, 1); }

int32_t readAll(int16_t file, int32_t records, bool quiet) {
  ZFSETPHYSICAL(file);
  for (int32_t read = 1;; ++read) {
    ZFNEXTTHIS(file);
    if (const int32_t code = errorCode(); code != 0) return code == kNoMoreRecords ? 0 : code;
    if (GXMONITORSTEP(fmt::format("Checking records:{} {} of {}", labelOf(file), read, records)) != 0)
      return quiet ? kErrorUserInterrupt
                   : GXDISPLAYERROR(file, "zfVerifyFile: Read file interrupted", kErrorUserInterrupt);
  }
}

int32_t readEnds(int16_t file, int32_t records, bool quiet) {
  const int32_t reads = std::min(records, kQuickReads);
  int32_t code = 0;
  ZFSETPHYSICAL(file);
  for (int32_t i = 0; i < reads && code == 0; ++i) {
    ZFNEXTTHIS(file);
    code = errorCode();
  }
  if (code == 0) ZFSETPHYSICAL(file);
  for (int32_t i = 0; i < reads && code == 0; ++i) {
    ZFPREVIOUSTHIS(file);
    code = errorCode();
  }
  if (code != 0 && !quiet) GXDISPLAYERROR(file, "zfVerifyFile: Cannot read file", code);
  return code;
}

// The store's own check of the table's rows and indexes: 46 when only indexes are wrong.
int32_t storageCheck(int16_t file, bool quiet) {
  Connection* connection = zfConnectionThis(file);
  const TableInfo* table = zfTableInfo(file);
  if (connection == nullptr || table == nullptr) return 0;
  const int32_t code = connection->checkTable(*table);
  if (code != 0 && !quiet)
    GXDISPLAYERROR(file, code == kKeysNeedRebuild ? "zfVerifyFile: Keys must be rebuilt" : "zfVerifyFile: File damaged",
                   code);
  return code;
}

// Reads each key from both ends; 46 when every key is empty while the file holds records.
int32_t checkKeys(int16_t file, int32_t records, bool quiet) {
  int32_t keyed = 0;
  for (int16_t key = 1; key <= ZFLASTKEY(file); ++key) {
    if (GXMONITORSTEP(fmt::format("Checking keys:{}:{}", labelOf(file), ZFKEYNAME(file, key))) != 0) {
      GXSETERRORCODE(kErrorUserInterrupt);
      if (!quiet) GXDISPLAYERROR(file, "zfVerifyFile: Cannot check keys", kErrorUserInterrupt);
      return kErrorUserInterrupt;
    }
    const int32_t inKey = ZFRECORDS(file, key);
    if (inKey == 0) continue;
    zfClearKeyLowThis(file, key, 0);
    zfSetKeyThis(file, key);
    ZFNEXTTHIS(file);
    int32_t code = errorCode();
    if (code == 0) {
      zfClearKeyHighThis(file, key, 0);
      zfSetKeyThis(file, key);
      ZFPREVIOUSTHIS(file);
      code = errorCode();
    }
    if (code != 0) {
      if (code == kNoMoreRecords && !quiet) GXDISPLAYERROR(file, fmt::format("zfVerifyFile: Cannot read key#{}", key), code);
      return code;
    }
    keyed += inKey;
  }
  if (keyed == 0) {
    if (!quiet) GXDISPLAYERROR(file, fmt::format("zfVerifyFile: All keys empty! Records={}", records), kKeysNeedRebuild);
    return kKeysNeedRebuild;
  }
  return 0;
}

int32_t readCheck(int16_t file, bool fullRead, bool quiet, bool recoveryMark) {
  if (const int32_t code = ZFOPEN(file, 0, 0, quiet ? 1 : 0, 0); code != 0) return code;
  ZFRECOVERSET(file, 0, 0);
  int32_t result = 0;
  if (const int32_t records = ZFRECORDS(file, 0); records > 0) {
    result = fullRead ? readAll(file, records, quiet) : readEnds(file, records, quiet);
    if (result == 0) result = storageCheck(file, quiet);
    if (result == 0 && file > 0) result = checkKeys(file, records, quiet);
    if (result == 0 && !isRegistry(file) && ZFHASRECNO(file)) {
      if (const int32_t missing = missingRecNos(file); missing > 0) {
        result = kNoMoreRecords;
        if (!quiet) GXDISPLAYERROR(file, fmt::format("zfVerifyFile: RecNo's missing from {} records", missing), result);
      }
    }
  }
  ZFRECOVERCLEAR(file, 0, 0);
  ZFCLOSE(file);
  if (result != 0 && recoveryMark) ZFRECOVERSET(file, 0, 1);
  return result;
}

// Adds a record and deletes it again, in three transactions of their own.
int32_t writeCheck(int16_t file, bool quiet, bool recoveryMark) {
  ZFRECOVERSET(file, 0, 0);
  int32_t result = 0;
  for (int round = 0; round < kWriteRounds && result == 0; ++round) {
    TRPREPARE("Verify");
    TRINCLUDE(file);
    TRBEGIN(0);
    if (TRABORTED() == 0 && GXMONITORSTEP("Checking writes " + labelOf(file)) == 0) {
      int32_t code = 0;
      for (int attempt = 0; attempt < kAddTries; ++attempt) {
        ZFPUTRECNO(file, LSNEXTRECNO(file));
        zfMakeRecordThis(file);
        zfPutWriteMark(file, 0, 0, 0, 255);
        ZFADDTHIS(file);
        code = errorCode();
        if (code != kDuplicateKey && code != kAccessDenied) break;
      }
      if (code != 0) {
        GXDISPLAYERROR(file, "zfVerifyFile: Cannot add record", code);
      } else {
        zfDeleteThis(file);
        if (const int32_t deleted = errorCode(); deleted != 0)
          GXDISPLAYERROR(file, "zfVerifyFile: Cannot delete record", deleted);
      }
    }
    result = TREND(quiet ? 1 : 0);
  }
  ZFRECOVERCLEAR(file, 0, 0);
  if (result != 0 && recoveryMark) ZFRECOVERSET(file, 0, 1);
  return result;
}

// Gives each record without a record number the next free one, in one transaction.
int32_t allocateRecNos(int16_t file, int32_t missing) {
  if (!GXMONITORSTART(fmt::format("Searching for {} missing records", missing)))
    return GXDISPLAYERROR(file, fmt::format("zfRebuildFile: RecNo's missing from {} records", missing), kNoMoreRecords);
  TRPREPARE("zfRebuildFile: Allocate missing RecNo's");
  TRINCLUDE(file);
  TRBEGIN(0);
  int32_t next = LSNEXTRECNO(file);
  if (next == 0) next = ZFRECORDS(file, 0) + 1;
  int32_t result = 0;
  int32_t checked = 0, found = 0;
  bool searching = TRABORTED() == 0;
  if (searching) ZFSETPHYSICAL(file);
  while (searching) {
    ZFNEXTTHIS(file);
    if (errorCode() != 0) break;
    if (GXMONITORSTEP(fmt::format("Checked:{}, Found:{}", checked, found)) != 0) {
      result = kErrorUserInterrupt;
      break;
    }
    ++checked;
    if (ZFGETRECNO(file) != 0) continue;
    ++found;
    for (;;) {
      ZFPUTRECNO(file, next);
      ZFPUTTHIS(file);
      const int32_t code = errorCode();
      if (code == 0) {
        ++next;
        break;
      }
      if (code != kDuplicateKey) {
        GXDISPLAYERROR(file, "zfRebuildFile: zfPutThis()", code);
        searching = false;
        break;
      }
      next += kCollisionStep;
      if (GXMONITORSTEP(fmt::format("Trying RecNo {}", next)) != 0) {
        result = kErrorUserInterrupt;
        searching = false;
        break;
      }
    }
  }
  const int32_t left = missingRecNos(file);
  const int32_t ended = TREND();
  GXMONITORSTOP();
  if (ended != 0) return ended;
  if (left > 0)
    return GXDISPLAYERROR(file, fmt::format("zfRebuildFile: RecNo's missing from {} records", left), kNoMoreRecords);
  return result;
}

}  // namespace

int32_t ZFVERIFYFILE(int16_t file, std::optional<std::string_view> name, uint8_t noWriteCheck, uint8_t fullRead,
                     uint8_t quiet, uint8_t recoveryMark) {
  const std::optional<std::string_view> copy = copyName(name);
  if (copy) {
    if (ZFCLOSETIGHT(file) == 0) return GXDISPLAYERROR(file, "zfVerifyFile: Cannot close file", kFileAlreadyOpen);
    ZFFORGETPATH(file, 0);
    ZFPUTNAME(file, ZFINTERNALNAME(file, *copy));
    ZFREMEMBERPATH(file);
  }
  if (!GXMONITORSTART("Verify " + labelOf(file))) {
    if (copy) ZFFORGETPATH(file, 0);
    return kErrorUnspecified;
  }
  int32_t result = readCheck(file, fullRead != 0, quiet != 0, recoveryMark != 0);
  if (result == 0 && noWriteCheck == 0 && ZFEXISTS(kTreFile) == 1) {
    result = writeCheck(file, quiet != 0, recoveryMark != 0);
    ZFCLOSETIGHT(kTreFile);
    ZFCLOSETIGHT(kRecordNumberFile);
  }
  ZFCLOSETIGHT(file);
  // A copy is forgotten, so that the table's next use finds its registered file again.
  if (copy) ZFFORGETPATH(file, 0);
  GXMONITORSTOP();
  return result;
}

int32_t ZFREBUILDFILE(int16_t file, std::optional<std::string_view> name) {
  if (ZFCLOSETIGHT(file) == 0) return GXDISPLAYERROR(file, "zfRebuildFile: Cannot close file", kFileAlreadyOpen);
  ZFFORGETPATH(file, 0);
  const std::optional<std::string_view> copy = copyName(name);
  ZFPUTNAME(file, copy ? ZFINTERNALNAME(file, *copy) : ZFGETOLDPATH(file));
  // The transaction that numbers the records opens this file too, not the registered one.
  ZFREMEMBERPATH(file);
  int32_t result = zfOpenUsing(file, 0x12);
  bool open = result == 0;
  bool marked = false;
  bool monitored = false;
  if (!open) {
    GXDISPLAYERROR(file, "zfRebuildFile: Cannot open file", result);
  } else {
    if (!copy) {
      ZFRECOVERSET(file, 0, 0);
      marked = true;
    }
    monitored = GXMONITORSTART("Rebuild:" + ZFLABEL(file));
    if (!monitored) result = kErrorUnspecified;
  }
  // The record-number key last: the others are built while it still finds every record.
  const int16_t keys = open ? ZFLASTKEY(file) : 0;
  for (int16_t step = 0; result == 0 && step < keys; ++step) {
    const int16_t key = step + 2 <= keys ? static_cast<int16_t>(step + 2) : int16_t{1};
    const std::string keyName(clip(ZFKEYNAME(file, key)));
    if (GXMONITORSTEP("Rebuild:" + keyName + " wait...") != 0) {
      result = kErrorUserInterrupt;
      break;
    }
    zfSendThis(file, "FULLBUILD=on");
    zfBuildThis(file, key);
    if (const int32_t code = errorCode(); code != 0)
      result = GXDISPLAYERROR(file, "zfRebuildFile: Cannot re-build key:" + keyName, code);
    zfSendThis(file, "FULLBUILD=off");
  }
  if (open) {
    const int32_t missing = result == 0 ? missingRecNos(file) : 0;
    ZFCLOSETHIS(file);
    open = false;
    if (result == 0 && missing > 0 && !isRegistry(file) && ZFHASRECNO(file)) result = allocateRecNos(file, missing);
  }
  if (monitored) GXMONITORSTOP();
  if (marked) ZFRECOVERCLEAR(file, 0, 0);
  ZFFORGETPATH(file, 1);
  return result;
}

}  // namespace corvane
