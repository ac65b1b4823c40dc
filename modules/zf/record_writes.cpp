// Record writes: put, add, reserve and add-reserved share one frame that joins
// the caller's transaction or runs its own, logs the event, sets the write mark,
// sends the owner's update stages and writes through the owner; validation,
// populating and clearing the buffer, and the prepare family.
#include <fmt/format.h>

#include "modules/gx/ui_services/errors.h"
#include "modules/ls/ls.h"
#include "modules/tr/tr.h"
#include "modules/zf/zf.h"
#include "modules/zv/entry_points.h"
#include "runtime/core/last_error.h"

namespace corvane {
namespace {

constexpr uint8_t kReservedSite = 255;

enum class Write { Put, Add, Reserve, AddReserved };

struct Frame {
  const char* transaction;  // the own transaction's name, before the label
  int16_t prepare;
  int16_t before;
  int16_t after;
  uint8_t event;
  bool physicalAdd;
};

Frame frameOf(Write write) {
  switch (write) {
    case Write::Put: return {"Put to ", kStagePreparePut, kStageBeforePut, kStageAfterPut, kEventChange, false};
    case Write::Add: return {"Add to ", kStagePrepareAdd, kStageBeforeAdd, kStageAfterAdd, kEventInsert, true};
    case Write::Reserve:
      return {"Reserve in ", kStagePrepareReserve, kStageBeforeReserve, kStageAfterReserve, kEventReserve, true};
    case Write::AddReserved:
      return {"Put to ", kStagePrepareAddReserved, kStageBeforeAddReserved, kStageAfterAddReserved,
              kEventAddReserved, false};
  }
  return {};
}

// Steps 1 to 3 of every write: an aborted transaction, a missing file number,
// a table that cannot be resumed. 0 lets the write go on.
int32_t refusedBeforeWriting(int16_t file, std::string_view procedure) {
  if (const int32_t aborted = TRABORTED(); aborted != 0) return aborted;
  if (file == 0 || file >= kAnonymousFile)
    return GXDISPLAYERROR(0, fmt::format("{}: No FileId", procedure), kUnknownFileId);
  return zfUnsuspend(file);
}

// The frame from joining or opening the transaction to its end. Site goes to
// the event and the write mark (the event of a reserve has none); Populate sends
// a reserve's populate stage.
int32_t writeFrame(int16_t file, Write write, std::optional<uint8_t> site, uint8_t noTriggers, int32_t recNo,
                   bool populate = false) {
  const Frame frame = frameOf(write);
  const bool joined = TRINCLUDED(file, 2);
  if (!joined) {
    TRPREPARE(frame.transaction + ZFLABEL(file));
    TRINCLUDE(file, 2);
  }
  if (noTriggers == 0) zfWhenDispatch(file, frame.prepare);
  if (!joined) TRBEGIN(0);
  int32_t refusal = 0;
  if (TRABORTED() == 0) {
    // A new record in the buffer was never read: nothing of it is watched, and
    // the number search's nested open must not read it back.
    if (write == Write::Add || write == Write::Reserve) zfThred(file).WATCHACTIVE = 0;
    if (write == Write::Add) {
      if (recNo == 0) LSNEXTRECNO(file, site);
      else ZFPUTRECNO(file, recNo);
    } else if (write == Write::Reserve) {
      LSNEXTRECNO(file);
      zfMakeRecordThis(file);
      if (populate) zfWhenDispatch(file, kStagePopulate);
    }
  }
  const uint8_t writer = write == Write::Reserve ? kReservedSite : site.value_or(TRSITE());
  if (TRABORTED() == 0) {
    TREVENT(file, ZFGETRECNO(file), frame.event, write == Write::Reserve ? std::nullopt : std::optional(writer));
  }
  if (TRABORTED() == 0) {
    const TrThred& stamp = trThred();
    zfPutWriteMark(file, stamp.date, stamp.clock, stamp.transaction, writer);
    if (noTriggers == 0) refusal = zfWhenDispatch(file, frame.before);
    if (refusal == 0) {
      if (frame.physicalAdd && ZFGETRECNO(file) == 0) {
        TRABORT(file, "RecNo is 0", 0, 0);
      } else {
        if (!frame.physicalAdd) zfCacheDrop(file);
        if (frame.physicalAdd) ZFADDTHIS(file);
        else ZFPUTTHIS(file);
        if (errorCode() != 0) {
          TRCHECK(file, frame.physicalAdd ? "Add" : "Put");
        } else if (file > 0) {
          ZfThredEntry& thred = zfThred(file);
          thred.WATCHACTIVE = 0;
          thred.NOMEMOACTIVE = 0;
          ZfTableStats& stats = zfStats(file);
          ++(frame.physicalAdd ? stats.RECORDADDS : stats.RECORDPUTS);
        }
      }
      if (TRABORTED() == 0 && noTriggers == 0) zfWhenDispatch(file, frame.after);
    }
  }
  int32_t result = 0;
  if (joined) {
    result = TRABORTED();
    if (result == 0) result = refusal;
  } else if (refusal != 0 && TRABORTED() == 0) {
    // The owner refused the write: its event must not outlive it.
    TRABORT(file, fmt::format("{}{} refused by its owner", frame.transaction, ZFLABEL(file)), refusal);
    TREND(1, 0);
    result = refusal;
  } else {
    result = TREND(0, 0);
  }
  if (file > 0) zfThred(file).WATCHACTIVE = write == Write::Reserve || TRCOMMITTED(0) != 0 ? 1 : 0;
  return result;
}

}  // namespace

int32_t ZFPUT(int16_t file, int32_t recNo, std::optional<uint8_t> site, uint8_t noTriggers, uint8_t noReload) {
  if (const int32_t code = refusedBeforeWriting(file, "zfPut"); code != 0) return code;
  if (file > 0 && zfThred(file).WATCHACTIVE == 0)
    return GXDISPLAYERROR(0,
                          fmt::format("zfPut: Attempt to put a non-watched record\n[{}]",
                                      ZFDESCRIBE(std::to_string(file), recNo, 0)),
                          kErrorInternal);
  if (recNo == 0 || recNo == -1)
    return GXDISPLAYERROR(file, fmt::format("zfPut [Got illegal RecNo:{}]", recNo), kErrorBadRecNo);
  if (const int32_t buffered = ZFGETRECNO(file); recNo != buffered)
    return GXDISPLAYERROR(file, fmt::format("zfPut [Got:{}, expected:{}]", recNo, buffered), kErrorBadRecNo);
  const int32_t result = writeFrame(file, Write::Put, site.value_or(TRSITE()), noTriggers, recNo);
  if (result == kRecordChanged && noReload == 0) ZFLOAD(file, recNo, 0, 0);
  zfDropDescriptions(file, recNo);
  ZVUNFORMAT(file, recNo);
  return result;
}

int32_t ZFSAFEPUT(int16_t file, int32_t recNo, std::optional<uint8_t> site, uint8_t noTriggers, uint8_t noReload) {
  if (const int32_t aborted = TRABORTED(); aborted != 0) return aborted;
  if (const int32_t code = zfUnsuspend(file); code != 0) return code;
  if (const int32_t reply = ZFVALIDATE(file); reply != 0) return reply;
  return ZFPUT(file, recNo, site, noTriggers, noReload);
}

int32_t ZFADD(int16_t file, int32_t recNo, std::optional<uint8_t> site, uint8_t noTriggers) {
  if (const int32_t code = refusedBeforeWriting(file, "zfAdd"); code != 0) return code;
  return writeFrame(file, Write::Add, site, noTriggers, recNo);
}

int32_t ZFRESERVE(int16_t file, uint8_t noPopulate, uint8_t noTriggers) {
  if (const int32_t code = refusedBeforeWriting(file, "zfReserve"); code != 0) return code;
  return writeFrame(file, Write::Reserve, std::nullopt, noTriggers, 0, noPopulate == 0);
}

int32_t ZFADDRESERVED(int16_t file, int32_t recNo, uint8_t noValidate, uint8_t noTriggers) {
  if (const int32_t code = refusedBeforeWriting(file, "zfAddReserved"); code != 0) return code;
  if (recNo == 0 || recNo != ZFGETRECNO(file)) return GXDISPLAYERROR(file, "zfAddReserved", kErrorBadRecNo);
  if (noValidate == 0)
    if (const int32_t reply = ZFVALIDATE(file); reply != 0) return reply;
  return writeFrame(file, Write::AddReserved, TRSITE(), noTriggers, recNo);
}

int32_t ZFVALIDATE(int16_t file) {
  if (const int32_t code = zfUnsuspend(file); code != 0) return code;
  return zfWhenDispatch(file, kStageValidate);
}

void ZFPOPULATE(int16_t file, uint8_t noClear) {
  if (file == 0 || file == kAnonymousFile || zfUnsuspend(file) != 0) return;
  if (noClear == 0) ZFCLEARRECORD(file);
  zfMakeRecordThis(file);
  zfWhenDispatch(file, kStagePopulate);
}

void ZFCLEARRECORD(int16_t file, std::optional<uint8_t> keepKeys) {
  if (file <= 0) return;
  if (ZFISOPEN(file) == 0) {
    GXDISPLAYERROR(file, "zfClearRecord: File not open!", kErrorInternal);
    return;
  }
  zfClearRecordThis(file, keepKeys.value_or(0));
}

namespace {
void prepare(int16_t file, int16_t stage) {
  if (file == 0 || file == kAnonymousFile) return;
  TRINCLUDE(file);
  zfWhenDispatch(file, stage);
}
}  // namespace

void ZFPREPAREPUT(int16_t file, int32_t /*recNo*/) { prepare(file, kStagePreparePut); }
void ZFPREPAREADD(int16_t file) { prepare(file, kStagePrepareAdd); }
void ZFPREPARERESERVE(int16_t file) { prepare(file, kStagePrepareReserve); }
void ZFPREPAREADDRESERVED(int16_t file, int32_t /*recNo*/) { prepare(file, kStagePrepareAddReserved); }

}  // namespace corvane
