// Document numbers from the series in lsn: drawing the next number (given-back
// ones first where the table reuses them), giving numbers back, and reading a
// series' Next number. Every change runs in a transaction over lsn, nested in
// the caller's when it prepared lsn.
#include <cstdlib>
#include <string>

#include <fmt/format.h>

#include "modules/as/as.h"
#include "modules/gx/ui_services/errors.h"
#include "modules/ls/ls.h"
#include "modules/ls/tables/lsn.h"
#include "modules/tr/tr.h"
#include "modules/zf/zf.h"
#include "runtime/core/last_error.h"

namespace corvane {
namespace {

constexpr int16_t kLsn = lsn::kFile;
constexpr int32_t kSerialSpan = 1'000'000;
constexpr int32_t kLastSerial = 999'999;
constexpr int64_t kSiteSpan = 100'000'000;
constexpr int64_t kLargestLong = 2'147'483'647;

lsn::Record& record() { return lsnLayer().record<lsn::Record>(); }

struct Series {
  uint8_t centre = 0;
  uint8_t site = 0;
  std::string label;
};

void fill(const Series& series, int32_t serial, int32_t range) {
  zfClearRecordThis(kLsn, 0);
  lsn::Record& r = record();
  r.Centre = series.centre;
  r.Site = series.site;
  r.File = series.label;
  r.Serial = serial;
  r.Range = range;
}

// Starts a walk of the series in ascending serial from Serial on.
void walkFrom(const Series& series, int32_t serial) {
  fill(series, serial, 0);
  ZFSET(kLsn, lsn::CentreSiteFileSerialKey, 0, 0, lsn::kFileField, 0);
}
bool nextInSeries() { return ZFNEXT(kLsn, 0) != 0; }

// Past every record of the series that begins at or below Next: ranges that
// begin where the counter lands are jumped, one after another.
int32_t jumpRanges(int32_t next) {
  while (nextInSeries() && next >= record().Serial) next = record().Serial + std::abs(record().Range);
  return next;
}

int32_t readNextRecord(const Series& series) {
  fill(series, 0, 0);
  return ZFGET(kLsn, lsn::CentreSiteFileRangeKey, 0, 0);
}

// The record just read goes, inside the running transaction.
void deleteCurrent() {
  TREVENT(kLsn, ZFGETRECNO(kLsn), kEventDelete);
  if (TRABORTED() != 0) return;
  zfDeleteThis(kLsn);
  if (errorCode() != 0) TRCHECK(kLsn, "Delete");
  else ++zfStats(kLsn).RECORDDELETES;
}

void addRecord(const Series& series, int32_t serial, int32_t range) {
  fill(series, serial, range);
  ZFADD(kLsn, 0);
}

// A transaction over lsn: its own, or a level of the caller's that prepared
// lsn. Its own open of lsn keeps the caller's buffer and scan of lsn as they were.
class SeriesTransaction {
 public:
  explicit SeriesTransaction(std::string_view name) {
    if (ZFOPEN(kLsn, 0, 0, 1) != 0) {
      failed_ = true;
      return;
    }
    TRPREPARE(name);
    TRINCLUDE(kLsn, TRINCLUDED(kLsn, 1, std::nullopt, 1) ? 1 : 2);
    TRBEGIN(0);
  }
  ~SeriesTransaction() { end(); }
  SeriesTransaction(const SeriesTransaction&) = delete;
  SeriesTransaction& operator=(const SeriesTransaction&) = delete;

  bool failed() const { return failed_ || TRABORTED() != 0; }
  int32_t end() {
    if (ended_) return code_;
    ended_ = true;
    if (failed_) return code_ = kErrorUnspecified;
    code_ = TREND(0, 0);
    ZFCLOSE(kLsn);
    return code_;
  }

 private:
  bool failed_ = false;
  bool ended_ = false;
  int32_t code_ = 0;
};

// Draws from the series inside the transaction: the serial issued, 0 for none.
int32_t draw(const Series& series, bool noReuse) {
  int32_t candidate = 0;
  walkFrom(series, 0);
  while (nextInSeries()) {
    const int32_t serial = record().Serial;
    const int32_t range = record().Range;
    if (range == 0) {
      const int32_t next = jumpRanges(serial + 1);
      if (readNextRecord(series) != 0) return 0;
      record().Serial = next;
      ZFPUT(kLsn, ZFGETRECNO(kLsn));
      return serial;
    }
    if (range < 0) {
      if (candidate == 0) candidate = serial > 1 ? 1 : serial - range;
      else if (candidate == serial) candidate = serial - range;
      continue;
    }
    if (noReuse) continue;
    record().Serial = serial + 1;
    record().Range = range - 1;
    if (range - 1 == 0 || ZFDUPLICATETHIS(kLsn, lsn::CentreSiteFileSerialKey) != 0) deleteCurrent();
    else ZFPUT(kLsn, ZFGETRECNO(kLsn));
    return serial;
  }
  if (TRABORTED() != 0) return 0;
  // A new series: its first number, and a Next record past it.
  const int32_t issued = candidate == 0 ? 1 : candidate;
  walkFrom(series, issued + 1);
  const int32_t next = jumpRanges(issued + 1);
  addRecord(series, next, 0);
  return issued;
}

}  // namespace

int32_t LSNEXTSERNO(int16_t file, uint8_t centre, uint8_t noReuse) {
  if (ASUSESERNOHOLES(file, std::nullopt, 1) == 0) noReuse = 1;
  const Series series{centre, TRSITE(), ZFLABEL(file)};
  SeriesTransaction transaction("lsNextSerNo");
  int32_t issued = 0;
  if (!transaction.failed()) {
    issued = draw(series, noReuse != 0);
    // A serial past the last would carry into the centre's digits, and a
    // number past the largest LONG cannot be stored: neither is issued.
    const int64_t number = series.site * kSiteSpan + static_cast<int64_t>(centre) * kSerialSpan + issued;
    if (issued > kLastSerial || number > kLargestLong)
      GXDISPLAYERROR(kLsn, fmt::format("lsNextSerNo: All possible SerNo's exhausted for [{}] centre {} site {}!!",
                                       series.label, centre, series.site),
                     kErrorInternal);
  }
  if (transaction.end() != 0 || issued == 0) return 0;
  return static_cast<int32_t>(series.site * kSiteSpan + static_cast<int64_t>(centre) * kSerialSpan + issued);
}

void LSUNNEXTSERNO(int16_t file, int32_t number, uint8_t doNotUse) {
  if (number < 1) return;
  const Series series{static_cast<uint8_t>((number % kSiteSpan) / kSerialSpan),
                      static_cast<uint8_t>(number / kSiteSpan), ZFLABEL(file)};
  const int32_t serial = number % kSerialSpan;
  SeriesTransaction transaction("lsUnNextSerNo");
  if (transaction.failed()) return;
  fill(series, serial, 0);
  const int32_t at = ZFGET(kLsn, lsn::CentreSiteFileSerialKey, 1, 0);
  if (at != kRecordNotFound) return;  // the Next number itself, a range's start, or a failed read
  if (doNotUse == 0) {
    const int32_t code = readNextRecord(series);
    if (code == 0 && record().Serial == serial + 1) {
      record().Serial = serial;
      ZFPUT(kLsn, ZFGETRECNO(kLsn));
      return;
    }
    if (code != 0 && code != kRecordNotFound) return;
  }
  fill(series, serial, 0);
  ZFSET(kLsn, lsn::CentreSiteFileSerialKey, 0, 0, lsn::kFileField, 0);
  if (ZFPREVIOUS(kLsn, 0) != 0) {
    lsn::Record& below = record();
    const int32_t range = below.Range;
    if (doNotUse == 0 && range == 0) return;  // above the counter: never issued
    if (doNotUse == 0 && range > 0 && below.Serial + range == serial) {
      below.Range = range + 1;
      ZFPUT(kLsn, ZFGETRECNO(kLsn));
      return;
    }
    if (doNotUse != 0 && range < 0 && below.Serial - range == serial) {
      below.Range = range - 1;
      ZFPUT(kLsn, ZFGETRECNO(kLsn));
      return;
    }
    if (range != 0 && below.Serial + std::abs(range) > serial) return;  // inside a range
  }
  addRecord(series, serial, doNotUse != 0 ? -1 : 1);
}

// lsn is opened (and held idle) here first, so that the transaction finds it
// open and leaves closing it to the file system.
void LSPREPARESERNO(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) {
  if (ZFOPEN(kLsn, 0, 0, 1) == 0) ZFCLOSE(kLsn);
  TRINCLUDE(kLsn);
}

int32_t lsSetSerNo(uint8_t site, uint8_t centre, int16_t file, int32_t serial) {
  if (serial < 1) return GXDISPLAYERROR(0, "lsSetSerNo: SerNo cannot be less than 1", kErrorRefused);
  const Series series{centre, site, ZFLABEL(file)};
  SeriesTransaction transaction("Set serial number");
  if (transaction.failed()) return transaction.end();
  if (readNextRecord(series) == kRecordNotFound) {
    addRecord(series, serial, 0);
  } else if (TRABORTED() == 0) {
    record().Serial = serial;
    ZFPUT(kLsn, ZFGETRECNO(kLsn));
  }
  // Numbers given back below the new counter are no longer to be issued.
  walkFrom(series, 0);
  while (TRABORTED() == 0 && nextInSeries() && record().Range != 0) {
    if (record().Range < 0) continue;
    record().Range = -record().Range;
    ZFPUT(kLsn, ZFGETRECNO(kLsn));
  }
  return transaction.end();
}

int32_t lsSetSerNoRange(uint8_t site, uint8_t centre, int16_t file, int32_t start, int32_t end, uint8_t usable) {
  if (start < 1) return GXDISPLAYERROR(0, "lsSetSerNoRange: StartNo cannot be less than 1", kErrorRefused);
  if (end < start) return GXDISPLAYERROR(0, "lsSetSerNoRange: EndNo cannot be below StartNo", kErrorRefused);
  const Series series{centre, site, ZFLABEL(file)};
  SeriesTransaction transaction("Set serial number range");
  if (transaction.failed()) return transaction.end();
  const auto clash = [&] {
    const int32_t range = record().Range;
    const char* with = range == 0 ? "] clashes with the 'Next' number"
                       : range < 0 ? "] clashes with another 'DNU' range"
                                   : "] clashes with another 'Spare' range";
    GXDISPLAYERROR(kLsn, fmt::format("lsSetSerNoRange: Range [{}:{}{}", start, end, with), kErrorRefused);
  };
  fill(series, start, 0);
  const int32_t code = ZFGET(kLsn, lsn::CentreSiteFileSerialKey, 1, 0);
  if (code == 0) {
    clash();
    return transaction.end();
  }
  if (code != kRecordNotFound) {
    TRABORT(kLsn, "lsSetSerNoRange", code);
    return transaction.end();
  }
  walkFrom(series, start);
  if (nextInSeries() && end >= record().Serial) {
    clash();
    return transaction.end();
  }
  fill(series, start, 0);
  ZFSET(kLsn, lsn::CentreSiteFileSerialKey, 0, 0, lsn::kFileField, 0);
  if (ZFPREVIOUS(kLsn, 0) != 0 && record().Range != 0 && record().Serial + std::abs(record().Range) > start) {
    clash();
    return transaction.end();
  }
  const int32_t length = end - start + 1;
  addRecord(series, start, usable != 0 ? length : -length);
  return transaction.end();
}

int32_t lsGetSerNo(uint8_t site, uint8_t centre, int16_t file, int32_t& serial) {
  serial = 1;
  if (const int32_t code = ZFOPEN(kLsn); code != 0) return code;
  if (readNextRecord({centre, site, ZFLABEL(file)}) == 0) serial = record().Serial;
  ZFCLOSE(kLsn);
  return 0;
}

}  // namespace corvane
