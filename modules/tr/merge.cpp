// Merging another site's change log: the log is copied into tro, the local
// changes since its first change are indexed in trl, and each source
// transaction is replayed through the owners' merge members and record-part
// hooks unless the same record changed here later.
#include "modules/as/glob.h"
#include "modules/tr/glob.h"
#include "modules/zf/glob.h"
#include "modules/zx/glob.h"
#include "modules/tr/exchange.h"

#include <fmt/format.h>

#include <cstring>

#include "modules/common/module_list.h"
#include "modules/common/modules.h"
#include "modules/gx/gx.h"
#include "modules/tr/tr.h"
#include "modules/zf/zf.h"
#include "runtime/core/calendar.h"
#include "runtime/core/last_error.h"
#include "runtime/core/text.h"
#include "runtime/ui/ui.h"

namespace corvane {
namespace {

constexpr int32_t kRecordsPerPass = 256;
constexpr int16_t kTrlFirstWorkFile = kTrdFile;  // trd, tre, trl and tro take part in every merge

// One merge: lives for one call of trMergeLog.
struct Merge {
  std::string name;
  int32_t startDate = 0, startTime = 0, endDate = 0, endTime = 0;
  TrFileFlags flagged{};  // direct files and the extra files their owners include
  TrFileFlags written{};  // files written in the current merge transaction
  bool block = false;
  int32_t transaction = 0;  // the source transaction being merged
  int32_t position = 0;     // tro:Clock where the next transaction starts
  int32_t merged = 0;       // records applied in this pass
  int32_t duplicates = 0;
  bool endOfLog = false;
  bool stalled = false;  // the last transaction stopped before it consumed anything
};

tro::Record& image() { return trLayer(kTroFile).record<tro::Record>(); }

std::string_view imageBytes() {
  const RecordRef tro = trLayer(kTroFile).buffer();
  const FieldInfo& memo = tro.table().memos()[0];
  return {reinterpret_cast<const char*>(tro.at(memo)), memo.size};
}

// Reads the first log record at or after Clock: true when there is one; the end
// of the log leaves the error code 33. Memos are always read: a no-memo read
// armed before the end of the log would stay armed for the next read.
bool logFrom(int32_t clock, bool /*memos*/) {
  zfClearRecordThis(kTroFile, 0);
  image().Clock = clock;
  zfSetKeyThis(kTroFile, tro::ClockKey);
  ZFNEXTTHIS(kTroFile);
  return errorCode() == 0;
}

bool logNext(bool /*memos*/) {
  ZFNEXTTHIS(kTroFile);
  return errorCode() == 0;
}

int16_t fileOfImage() { return ZFNUMBER(trim(image().File.view())); }

// The latest local change of the image's record from trl: false when none.
bool localChange(int32_t& date, int32_t& time) {
  trl::Record& entry = trLayer(kTrlFile).record<trl::Record>();
  zfClearRecordThis(kTrlFile, 0);
  entry.File = image().File.view();
  entry.Rec = image().Rec;
  entry.Op = 0;
  ZFGETTHIS(kTrlFile, trl::FileRecOpKey);
  const bool found = errorCode() == 0;
  setErrorCode(0);
  date = entry.Date;
  time = entry.Time;
  return found;
}

// Whether the log's change of the image's record is older than the local change.
bool olderThanLocal() {
  int32_t date = 0, time = 0;
  return localChange(date, time) && GXOLDER(image().Date, image().Time, date, time);
}

// Step 5: the local change index. Each (file, record) keeps its newest local
// change: the scan runs newest first, so an entry already made in this scan
// stays, and one left by an earlier merge is brought up to date.
bool indexLocalChanges(const Merge& merge) {
  const tre::Record& event = trLayer(kTreFile).record<tre::Record>();
  trl::Record& entry = trLayer(kTrlFile).record<trl::Record>();
  zfClearRecordThis(kTreFile, 0);
  zfClearKeyHighThis(kTreFile, tre::ClockKey, 0);
  zfSetKeyThis(kTreFile, tre::ClockKey);
  bool olderMet = false;
  for (;;) {
    ZFPREVIOUSTHIS(kTreFile);
    if (errorCode() != 0) break;
    if (GXOLDER(event.Date, event.Time, merge.startDate, merge.startTime)) {
      olderMet = true;
      break;
    }
    if (event.Op == 0 || event.Op > kEventAddReserved || event.Op == kEventSelect) continue;
    zfClearRecordThis(kTrlFile, 0);
    entry.File = event.File.view();
    entry.Rec = event.Rec;
    entry.Op = 0;
    ZFGETTHIS(kTrlFile, trl::FileRecOpKey);
    if (errorCode() == 0) {
      if (!GXOLDER(entry.Date, entry.Time, event.Date, event.Time)) continue;
      std::memcpy(static_cast<void*>(&entry), &event, sizeof(trl::Record));
      entry.Op = 0;
      ZFPUTTHIS(kTrlFile);
    } else {
      std::memcpy(static_cast<void*>(&entry), &event, sizeof(trl::Record));
      entry.Op = 0;
      ZFADDTHIS(kTrlFile);
    }
    if (errorCode() != 0) {
      TRCHECK(kTrlFile, "Copy TRE to TRL");
      return false;
    }
  }
  setErrorCode(0);
  if (!olderMet) {
    GXMESSAGE("WARNING: the TRE file is truncated", {}, tr_glob.trRespondTicks);
  }
  return true;
}

// Deletes the log records of the image's record from the current one on.
void dropEntries(bool memos) {
  const std::string file(image().File.view());
  const int32_t rec = image().Rec, clock = image().Clock;
  do {
    zfDeleteThis(kTroFile);
    if (errorCode() != 0) return TRCHECK(kTroFile, "Delete(tro)");
  } while (logNext(memos) && image().File.view() == file && image().Rec == rec && image().Clock == clock);
}

// Puts every part of the image's record into the file's buffer, deleting each
// log record; leaves the next log record in the buffer.
void putParts(int16_t file) {
  const std::string label(image().File.view());
  const int32_t rec = image().Rec, clock = image().Clock;
  do {
    trPutPart(file, clip(image().Field.view()), imageBytes());
    zfDeleteThis(kTroFile);
    if (errorCode() != 0) return TRCHECK(kTroFile, "Delete(tro)");
  } while (logNext(true) && image().File.view() == label && image().Rec == rec && image().Clock == clock);
}

void noteDuplicate(Merge& merge, int16_t file, int32_t rec, uint8_t fromSite) {
  if (!trMakeUnique(file, fromSite)) return;
  trd::Record& note = trLayer(kTrdFile).record<trd::Record>();
  zfClearRecordThis(kTrdFile, 0);
  note.Date = today();
  note.Time = clockNow();
  note.File = ZFLABEL(file);
  note.ForeignRec = rec;
  note.LocalRec = 0;
  note.User = as_glob.ASUSERRECNO;
  note.Site = TRSITE();
  note.Station = TRSTATION();
  note.FromSite = fromSite;
  if (ZFADD(kTrdFile, 0) == 0) ++merge.duplicates;
}

// The operation performed for a log operation, by whether the local record exists; 0 skips.
uint8_t operationFor(uint8_t logged, bool exists) {
  switch (logged) {
    case kEventInsert: return exists ? kEventChange : kEventInsert;
    case kEventReserve: return exists ? kEventChange : kEventReserve;
    case kEventChange: return exists ? kEventChange : kEventInsert;
    case kEventAddReserved: return exists ? kEventAddReserved : kEventInsert;
    case kEventDelete: return exists ? kEventDelete : 0;
    default: return 255;
  }
}

// Step 4 of one merge transaction: the walk that applies its records. False
// ends the walk early (the transaction ends with what was done).
void applyRecords(Merge& merge) {
  bool have = logFrom(merge.position, true);
  while (have && TRABORTED() == 0 && image().Transaction <= merge.transaction) {
    const int16_t file = fileOfImage();
    const int32_t rec = image().Rec;
    const uint8_t site = image().Site;
    GXMONITORSTEP(fmt::format("{}:{}:{}", static_cast<int32_t>(image().Clock), clip(image().File.view()),
                              TREVENTOPNAME(image().Operation)),
                  0);
    if (olderThanLocal()) {
      dropEntries(true);
      have = errorCode() == 0;
      continue;
    }
    zfClearRecordThis(file, 0);
    ZFPUTRECNO(file, rec);
    const int32_t read = ZFGET(file, 1, 0, 0);
    if (read != 0 && read != kRecordNotFound) {
      setErrorCode(read);
      TRCHECK(file, "Get");
      break;
    }
    const uint8_t operation = operationFor(image().Operation, read == 0);
    if (operation == 255) break;
    if (operation == 0) {
      dropEntries(true);
      have = errorCode() == 0;
      continue;
    }
    if (read != 0) {
      ZFGET0THIS(file);
      zfClearRecordThis(file, 0);
    }
    const bool opcodes = operation != kEventReserve;
    if (opcodes) {
      const uint8_t reply = trMergeStep(kMergeBeforeParts, operation, file, rec);
      if (reply == kMergeStop) break;
      if (reply == kMergeSkip) {
        dropEntries(true);
        have = errorCode() == 0;
        continue;
      }
    }
    putParts(file);
    have = errorCode() == 0;
    if (TRABORTED() != 0) break;
    const uint8_t reply = opcodes ? trMergeStep(kMergeBeforeWrite, operation, file, rec) : uint8_t{1};
    if (reply == kMergeStop) break;
    if (reply != kMergeSkip) {
      int32_t written = 0;
      if (operation == kEventInsert || operation == kEventReserve) {
        noteDuplicate(merge, file, rec, site);
        written = ZFADD(file, rec, site);
      } else if (operation == kEventChange || operation == kEventAddReserved) {
        noteDuplicate(merge, file, rec, site);
        zfThred(file).WATCHACTIVE = 1;
        written = ZFPUT(file, rec, site);
      } else {
        // The file system's delete: the record's children go with it, a holder
        // that keeps it refuses, and its event names the sending site.
        written = ZFDELETE(file, rec, site);
      }
      if (written != 0) break;
      ++merge.merged;
      merge.stalled = false;
      if (opcodes && trMergeStep(kMergeAfterWrite, operation, file, rec) == kMergeStop) break;
    }
    // The walk goes on from the log record after the parts.
    have = have && errorCode() == 0;
  }
  if (!have && errorCode() == kNoMoreRecords) merge.endOfLog = true;
  merge.position = have ? static_cast<int32_t>(image().Clock) : merge.position;
}

// One source transaction, from the current log position. 0 when it committed.
int32_t mergeTransaction(Merge& merge) {
  TRPREPARE("Merge from " + std::string(clip(merge.name)));
  for (const int16_t file : {kTrlFile, kTroFile, kTrdFile}) TRINCLUDE(file);
  merge.written = {};
  merge.stalled = true;
  const int32_t startPosition = merge.position;
  if (!logFrom(merge.position, false)) {
    merge.endOfLog = errorCode() == kNoMoreRecords;
    if (!merge.endOfLog) TRCHECK(kTroFile, "Next(tro)");
    TRBEGIN(1);
    return TREND(merge.endOfLog ? 1 : 0, 0);
  }
  merge.transaction = image().Transaction;
  TrFileFlags deletes{};
  do {
    if (olderThanLocal()) continue;
    const int16_t file = fileOfImage();
    if (file < 1 || file > kLastLoggedFile) continue;
    if (!merge.written[file]) TRINCLUDE(file);
    merge.written[file] = true;
    if (image().Operation == kEventDelete) deletes[file] = true;
  } while (TRABORTED() == 0 && logNext(false) && image().Transaction <= merge.transaction);
  if (errorCode() == kNoMoreRecords) setErrorCode(0);
  for (int16_t file = 1; file <= kLastLoggedFile; ++file) {
    if (merge.written[file]) trMergeStep(kMergeInclude, 0, file, 0);
    // A delete takes the tables that hold the record into the transaction
    // before it begins.
    if (deletes[file] && TRABORTED() == 0) ZFPREPAREDELETE(file, 0);
  }
  TRBEGIN(0);
  if (TRABORTED() == 0) applyRecords(merge);
  if (TRABORTED() == 0 && !merge.endOfLog && errorCode() != kNoMoreRecords) TRCHECK(kTroFile, "trMergeTransaction");
  trMergeNotifyOwners(kMergeBeforeEnd, merge.written);
  const int32_t result = TREND(0, 0);
  trMergeNotifyOwners(result == 0 ? kMergeCommitted : kMergeRolledBack, merge.written);
  // A transaction that committed without taking a record from the log (a
  // module stopped it at its first record) would be met again and again.
  if (result == 0 && merge.stalled && merge.position == startPosition && !merge.endOfLog) return kErrorUnspecified;
  return result;
}

// Skips the rest of the failed transaction: true with the position after it,
// or at the end of the log (EndOfLog set); false on a read error.
bool skipFailed(Merge& merge) {
  ZFOPEN(kTroFile);
  bool have = logFrom(merge.position, false);
  while (have && image().Transaction <= merge.transaction) have = logNext(false);
  const int32_t code = errorCode();
  if (have) merge.position = image().Clock;
  ZFCLOSE(kTroFile);
  if (have) return true;
  if (code == kNoMoreRecords) return merge.endOfLog = true;
  GXDISPLAYERROR(kTroFile, "Next", code);
  return false;
}

// Steps 1 to 6: the log copied in, the direct files, the local change index.
bool prepareMerge(Merge& merge, bool& empty) {
  TRPREPARE("Merge from " + std::string(clip(merge.name)));
  GXMONITORSTEP("Getting the merge file", 0);
  ZFCLOSETIGHT(kTroFile);
  ZFFORGETPATH(kTroFile, 1);
  TrLogSummary summary;
  const int32_t read = trReadLogSummary(merge.name, summary);
  if (read != 0) {
    TRABORT(kTroFile, "Copy from " + std::string(clip(merge.name)) + " to TRO", read);
  } else if (summary.releaseMajor != kReleaseMajor || summary.releaseMinor != kReleaseMinor) {
    // Record images are raw layouts: another release's would corrupt records.
    TRABORT(kTroFile,
            fmt::format("The change log {} was written by release {}.{}; this data set is release {}.{}. "
                        "It cannot be merged.",
                        clip(merge.name), summary.releaseMajor, summary.releaseMinor, kReleaseMajor, kReleaseMinor),
            kErrorRefused);
  } else if (ZFOPEN(kTroFile) == 0) {
    ZFCLOSE(kTroFile);
    const std::string source = trLogFolder() + std::string(merge.name.substr(0, 8));
    if (const int32_t code = ZFCOPYIN(kTroFile, source); code != 0)
      TRABORT(kTroFile, "Copy from " + std::string(clip(merge.name)) + " to TRO", code);
  }
  TRINCLUDE(kTroFile);
  if (TRABORTED() == 0) {
    if (!logFrom(INT32_MIN, false)) {
      empty = true;
      TRCHECK(kTroFile, "Get first(tro)");
    } else {
      merge.position = image().Clock;
      GXMONITORSTEP("Finding all 'direct' files involved", 0);
      do {
        const int16_t file = fileOfImage();
        if (file >= 1 && file <= kLastLoggedFile) merge.flagged[file] = true;
      } while (logNext(false));
      setErrorCode(0);
    }
  }
  TRINCLUDE(kTreFile);
  TRINCLUDE(kTrlFile);
  TRBEGIN(0);
  if (TRABORTED() == 0) {
    GXMONITORSTEP("Scanning back through TRE", 0);
    indexLocalChanges(merge);
  }
  return TREND(0, 0) == 0;
}

// Step 8: the files the owners include beside the direct ones; false when the
// user cancelled.
bool findExtraFiles(Merge& merge) {
  GXMONITORSTEP("Finding all 'extra' files involved", 0);
  TrFileFlags extra = merge.flagged;
  for (int16_t file = 1; file <= kLastLoggedFile; ++file) {
    if (!merge.flagged[file]) continue;
    TRPREPARE("Test prepare");
    trMergeStep(kMergeInclude, 0, file, 0);
    for (int16_t other = 1; other <= kLastLoggedFile; ++other)
      if (TRINCLUDED(other, 0)) extra[other] = true;
    TRBEGIN(1);
    TRABORT(0, "Test prepare", kErrorTransactionAborted);
    TREND(1, 0);
    if (GXMONITORSTEP(std::nullopt, 0) == kMonitorCancelled) return false;
  }
  merge.flagged = extra;
  for (int16_t file = kTrlFirstWorkFile; file <= kTroFile; ++file) merge.flagged[file] = true;
  int32_t count = 0;
  for (const bool flag : merge.flagged) count += flag ? 1 : 0;
  merge.block = zf_glob.zfGlobalMaxFiles >= count;
  return true;
}

// Step 9: passes of merge transactions until the end of the log, or until the
// user stops after a failure. True when the merge is complete.
bool mergeLoop(Merge& merge) {
  for (;;) {
    merge.merged = 0;
    if (merge.block) {
      TRPREPARE("Transaction block");
      for (int16_t file = 1; file <= kLastLoggedFile; ++file)
        if (merge.flagged[file]) TRINCLUDE(file);
      TRBEGIN(0);
    }
    int32_t result = 0;
    do {
      result = mergeTransaction(merge);
    } while (result == 0 && merge.merged < kRecordsPerPass && !merge.endOfLog);
    if (merge.block) {
      const int32_t block = TREND(0, 0);
      if (block != 0) result = block;
    }
    if (result != 0 && !merge.endOfLog) {
      if (!GXCONFIRM("Do you want to continue the merge?")) return false;
      if (!skipFailed(merge)) return false;
      if (merge.endOfLog) return true;
      continue;
    }
    if (merge.endOfLog) return true;
  }
}

void writeTransfer(const Merge& merge, uint8_t fromSite) {
  if (ZFOPEN(kTrtFile) != 0) return;
  trt::Record& trt = trLayer(kTrtFile).record<trt::Record>();
  zfClearRecordThis(kTrtFile, 0);
  trt.LocalSite = TRSITE();
  trt.RemoteSite = fromSite;
  const bool found = ZFGET(kTrtFile, trt::SiteKey, 0, 0) == 0;
  if (!found) {
    zfClearRecordThis(kTrtFile, 0);
    trt.LocalSite = TRSITE();
    trt.RemoteSite = fromSite;
  }
  trt.MergeDate = merge.endDate;
  trt.MergeTime = merge.endTime;
  trt.MergeUser = as_glob.ASUSERRECNO;
  trt.MergeStation = TRSTATION();
  if (found) ZFPUT(kTrtFile, trt.RecNo);
  else ZFADD(kTrtFile, 0);
  ZFCLOSE(kTrtFile);
}

// Step 12: what was not applied, and the duplicates noted.
void announce(const Merge& merge) {
  if (ZFOPEN(kTroFile) == 0) {
    const int32_t residue = ZFRECORDS(kTroFile, 0);
    ZFCLOSE(kTroFile);
    if (residue > 0) {
        GXCONFIRM("Some transactions were not processed.\nDo you want to view them now?", "Receive Log Residue");
    }
  }
  if (merge.duplicates > 0) {
    GXCONFIRM("Some records processed where duplicates.\nDo you want to view them now?", "Receive Log Duplicates");
  }
}

}  // namespace

uint8_t trMergeStep(uint8_t op, uint8_t operation, int16_t file, int32_t recNo) {
  const int owner = file > 0 && file <= kLastLoggedFile ? zx_glob.ZXMODULEMAP[static_cast<std::size_t>(file)] : 0;
  if (owner < 1 || owner > kModuleCount) zfFatalError(fmt::format("trMergeStep: Unknown FileNo [{}]", file));
  return moduleAt(owner).MERGE(op, operation, file, recNo);
}

void trMergeNotifyOwners(uint8_t op, const TrFileFlags& files) {
  std::array<bool, kModuleCount + 1> owners{};
  for (int16_t file = 1; file <= kLastLoggedFile; ++file) {
    if (!files[file]) continue;
    const int owner = zx_glob.ZXMODULEMAP[static_cast<std::size_t>(file)];
    if (owner >= 1 && owner <= kModuleCount) owners[static_cast<std::size_t>(owner)] = true;
  }
  for (int index = 1; index <= kModuleCount; ++index)
    if (owners[static_cast<std::size_t>(index)]) moduleAt(index).MERGE(op, 0, 0, 0);
}

uint8_t trMergeNotifyAll(uint8_t op) {
  for (int index = 1; index <= kModuleCount; ++index)
    if (moduleAt(index).MERGE(op, 0, 0, 0) == kMergeStop) return kMergeStop;
  return kMergeGoOn;
}

bool trGetNextPart(int16_t file, std::string& part, std::string& data) {
  Module* owner = ownerOf(file);
  return file > 0 && owner != nullptr && owner->TRGETNEXTPART(file, part, data);
}

void trPutPart(int16_t file, std::string_view part, std::string_view data) {
  if (Module* owner = file > 0 ? ownerOf(file) : nullptr) owner->TRPUTPART(file, part, data);
}

bool trMakeUnique(int16_t file, uint8_t site) {
  Module* owner = ownerOf(file);
  return file > 0 && owner != nullptr && owner->TRMAKEUNIQUE(file, site);
}

uint8_t TRNEEDSRI(int16_t file) {
  return file >= 1 && file <= kLastLoggedFile && file != kTrdFile && file != 135 ? 1 : 0;
}

uint8_t trMergeLog(std::string_view fileName, int32_t startDate, int32_t startTime, int32_t endDate,
                   int32_t endTime) {
  Merge merge;
  merge.name = std::string(clip(fileName));
  merge.startDate = startDate;
  merge.startTime = startTime;
  merge.endDate = endDate;
  merge.endTime = endTime;
  if (!GXMONITORSTART("Merging from " + merge.name)) return 0;
  bool empty = false;
  if (!prepareMerge(merge, empty)) {
    GXMONITORSTOP(0);
    return 0;
  }
  if (trMergeNotifyAll(kMergeStart) == kMergeStop) {
    trMergeNotifyAll(kMergeAbandoned);
    GXMONITORSTOP(0);
    return 0;
  }
  if (!findExtraFiles(merge)) {
    trMergeNotifyAll(kMergeAbandoned);
    GXMONITORSTOP(0);
    return 0;
  }
  uint8_t fromSite = 0;
  if (ZFOPEN(kTroFile) == 0) {
    if (logFrom(INT32_MIN, false)) fromSite = image().Site;
    ZFCLOSE(kTroFile);
  }
  const bool complete = mergeLoop(merge);
  trMergeNotifyAll(complete ? kMergeComplete : kMergeAbandoned);
  if (complete) writeTransfer(merge, fromSite);
  GXMONITORSTOP(0);
  announce(merge);
  return complete ? 1 : 0;
}

}  // namespace corvane
