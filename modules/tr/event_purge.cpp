// Event purge: old events go once a change log has carried them, by hand from
// the event-log browse or at start-up; the whole log is emptied at an upgrade
// or when a data set is built.
#include "modules/tr/glob.h"
#include "modules/tr/exchange.h"

#include "modules/gx/gx.h"
#include "modules/tr/tr.h"
#include "modules/zf/zf.h"
#include "runtime/core/calendar.h"
#include "runtime/core/last_error.h"
#include "runtime/core/picture.h"

namespace corvane {

int32_t trSaveEvents(int32_t date, int32_t time) {
  if (date == 0) date = today();
  if (time == 0) time = clockNow();
  if (const int32_t code = ZFOPEN(kTrtFile); code != 0) return code;
  trt::Record& trt = trLayer(kTrtFile).record<trt::Record>();
  zfClearRecordThis(kTrtFile, 0);
  trt.LocalSite = TRSITE();
  trt.RemoteSite = TRSITE();
  const int32_t read = ZFGET(kTrtFile, trt::SiteKey, 1, 1);
  if (read != 0 && read != kRecordNotFound) {
    const int32_t code = GXDISPLAYERROR(kTrtFile, "trSaveEvents: Get()", read);
    ZFCLOSE(kTrtFile);
    return code;
  }
  const bool due = read == kRecordNotFound || GXOLDER(trt.GenerateDate, trt.GenerateTime, date, time);
  ZFCLOSE(kTrtFile);
  if (!due) return 0;
  return TRPUTCHANGES() != 0 ? 0 : kErrorUnspecified;
}

int32_t trPurgeEvents(int32_t date, int32_t time, uint8_t saveFirst) {
  if (saveFirst != 0)
    if (const int32_t code = trSaveEvents(date, time); code != 0) return code;
  if (!GXMONITORSTART("Purging old file events")) return kErrorUnspecified;
  TRPREPARE("Purging TRE");
  TRINCLUDE(kTreFile);
  TRBEGIN(0);
  const tre::Record& event = trLayer(kTreFile).record<tre::Record>();
  if (TRABORTED() == 0) {
    zfClearRecordThis(kTreFile, 0);
    zfClearKeyLowThis(kTreFile, tre::ClockKey, 0);
    zfSetKeyThis(kTreFile, tre::ClockKey);
    for (;;) {
      ZFNEXTTHIS(kTreFile);
      if (errorCode() == kNoMoreRecords) break;
      if (errorCode() != 0) {
        TRCHECK(kTreFile, "trPurgeEvents: Next()");
        break;
      }
      if (GXMONITORSTEP(formatPicture(event.Date, "d5b") + " " + formatPicture(event.Time, "t4b")) != 0) break;
      if (!GXOLDER(event.Date, event.Time, date, time)) break;
      zfDeleteThis(kTreFile);
      if (errorCode() != 0) {
        TRCHECK(kTreFile, "trPurgeEvents: Delete()");
        break;
      }
    }
  }
  const int32_t result = TREND(0, 0);
  GXMONITORSTOP(0);
  return result;
}

int32_t TREMPTYEVENTS() {
  if (ZFCLOSETIGHT(kTreFile) == 0 || zfIsOpenAnywhere(kTreFile) != 0)
    return GXDISPLAYERROR(kTreFile, "trEmptyEvents: Cannot close file", kFileAlreadyOpen);
  // The store empties a table only for a handle that holds it alone.
  if (const int32_t code = ZFOPEN(kTreFile, 0, 0, 0, 1); code != 0) return code;
  zfEmptyThis(kTreFile);
  const int32_t code = errorCode();
  ZFCLOSE(kTreFile);
  return code == 0 ? 0 : GXDISPLAYERROR(kTreFile, "trEmptyEvents: Cannot empty file", code);
}

}  // namespace corvane
