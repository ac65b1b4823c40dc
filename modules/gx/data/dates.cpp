// Date and clock arithmetic of the general services.
#include "modules/gx/data/dates.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <mutex>

#include "modules/as/as.h"
#include "modules/as/glob.h"
#include "runtime/core/calendar.h"
#include "runtime/core/picture.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {

// The date of the Monday on or before an absolute day number.
int32_t mondayOf(int32_t date) {
  static constexpr int32_t kBack[] = {6, 0, 1, 2, 3, 4, 5};  // by day number mod 7, Sunday first
  return date - kBack[((date % 7) + 7) % 7];
}

// Sums of counts that the caller chose are kept within a LONG rather than wrapping.
int32_t saturated(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The first day of the month of an absolute day number.
int32_t firstOfMonth(int32_t date) {
  const CivilDate c = civilDate(date);
  return dateFromParts(c.year, c.month, 1);
}

}  // namespace

bool GXISDATEDEFINED(int32_t date) { return date != kDateNone && date != kDateTBD && date >= kDateRelativeLowest; }

bool GXISDATERELATIVE(int32_t date) { return date >= kDateRelativeLowest && date <= -2; }

int32_t GXABSOLUTEDATE(int32_t date) {
  if (date < 0 && date != kDateTBD) return today() + date + 1'000'000;
  return date;
}

int32_t GXRELATIVEDATE(int32_t date) {
  if (date > 0) return date - today() - 1'000'000;
  return date;
}

int32_t GXADVANCEDATE(int32_t date, int32_t days, bool back) {
  if (!GXISDATEDEFINED(date)) return date;
  if (days < 0) return kDateTBD;
  return saturated(back ? int64_t{date} - days : int64_t{date} + days);
}

int32_t GXADVANCEDAYS(int32_t days1, int32_t days2, bool subtract) {
  if (days1 < 0 || days2 < 0) return -1;
  if (subtract) return days2 > days1 ? 0 : days1 - days2;
  return saturated(int64_t{days1} + days2);
}

int32_t GXELAPSEDDAYS(int32_t date1, std::optional<int32_t> date2) {
  if (!GXISDATEDEFINED(date1) || (date2 && !GXISDATEDEFINED(*date2))) return -1;
  const int32_t a = GXABSOLUTEDATE(date1);
  const int32_t b = date2 ? GXABSOLUTEDATE(*date2) : today();
  if (!GXISDATEDEFINED(a) || !GXISDATEDEFINED(b)) return -1;
  return std::abs(a - b);
}

bool GXISSAMEDATE(int32_t date1, int32_t date2) {
  if (!GXISDATEDEFINED(date1) || !GXISDATEDEFINED(date2)) return false;
  return GXABSOLUTEDATE(date1) == GXABSOLUTEDATE(date2);
}

int32_t GXLATEST(int32_t date1, int32_t date2) {
  if (date1 == kDateTBD || date2 == kDateTBD) return kDateTBD;
  if (!GXISDATEDEFINED(date1)) return date2;
  if (!GXISDATEDEFINED(date2)) return date1;
  return GXABSOLUTEDATE(date1) > GXABSOLUTEDATE(date2) ? date1 : date2;
}

int32_t GXEARLIEST(int32_t date1, int32_t date2) {
  if (!GXISDATEDEFINED(date1)) return date2;
  if (!GXISDATEDEFINED(date2)) return date1;
  return GXABSOLUTEDATE(date1) < GXABSOLUTEDATE(date2) ? date1 : date2;
}

bool GXOLDER(int32_t date1, int32_t clock1, int32_t date2, int32_t clock2) {
  if (date2 == kDateTBD) return true;
  if (!GXISDATEDEFINED(date1) || !GXISDATEDEFINED(date2)) return false;
  int32_t d1 = GXABSOLUTEDATE(date1);
  int32_t d2 = GXABSOLUTEDATE(date2);
  if (clock1 > kTicksPerDay) {
    ++d1;
    clock1 -= kTicksPerDay;
  }
  if (clock2 > kTicksPerDay) {
    ++d2;
    clock2 -= kTicksPerDay;
  }
  if (d1 != d2) return d1 < d2;
  return clock1 < clock2;
}

int32_t GXGETSPECIALDATE(int32_t date, uint8_t kind) {
  if (date == 0) date = today();
  switch (kind) {
    case 1: return firstOfMonth(date);
    case 2: return firstOfMonth(date) - 1;
    case 3: return firstOfMonth(firstOfMonth(date) - 1);
    case 4: return firstOfMonth(firstOfMonth(date) + 40) - 1;
    default: return 0;
  }
}

uint8_t GXDAYSINMONTH(int32_t date) {
  if (!GXISDATEDEFINED(date)) return 0;
  const CivilDate c = civilDate(GXABSOLUTEDATE(date));
  return static_cast<uint8_t>(dateFromParts(c.year, c.month + 1, 1) - dateFromParts(c.year, c.month, 1));
}

uint8_t GXDAYOFWEEK(int32_t date) {
  if (!GXISDATEDEFINED(date)) return 0;
  const int32_t d = GXABSOLUTEDATE(date);
  return static_cast<uint8_t>(d - mondayOf(d) + 1);
}

int32_t GXMONDAYOF(int32_t date) {
  if (!GXISDATEDEFINED(date)) return date;
  return mondayOf(GXABSOLUTEDATE(date));
}

int32_t GXHOUR(int32_t clock) {
  const std::string text = formatPicture(static_cast<double>(clock), "t2");
  return static_cast<int32_t>(toNumber(sub(text, 1, 2)));
}

void GXADVANCECLOCK(int32_t& date, int32_t& clock, int32_t ticks) {
  // Whole days rounded down, not toward zero, so that the rest (0 to a day less
  // one tick) moves the clock the same way as the ticks: a negative count goes back.
  int32_t days = ticks / kTicksPerDay;
  int32_t rest = ticks % kTicksPerDay;
  if (rest < 0) {
    days -= 1;
    rest += kTicksPerDay;
  }
  date = saturated(int64_t{date} + days);
  if (clock + rest <= kTicksPerDay) {
    clock += rest;
  } else {
    date = saturated(int64_t{date} + 1);
    clock = clock + rest - kTicksPerDay;
  }
}

int32_t GXELAPSEDTICKS(int32_t startClock, std::optional<int32_t> endClock) {
  int32_t d = endClock.value_or(clockNow()) - startClock;
  if (d < 0) d += kTicksPerDay;
  if (d > 7'200'000) return 1;  // more than 20 hours
  return d;
}

int32_t GXGETRUNTIME() {
  // The counter reads a 32-bit millisecond count as the system's tick counter
  // did; its wrap after 49.7 days is carried into the offset.
  static std::mutex guard;
  static bool started = false;
  static uint32_t lastReading = 0;
  static int64_t offset = 0;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
  const auto reading = static_cast<uint32_t>(ms);
  std::lock_guard lock(guard);
  if (!started) {
    started = true;
    offset = -static_cast<int64_t>(reading / 10);
  } else if (reading < lastReading) {
    offset += (int64_t{1} << 32) / 10;
  }
  lastReading = reading;
  return static_cast<int32_t>(reading / 10 + offset);
}

std::string GXDURATION(int32_t start, int32_t end) {
  const bool forward = start < end;
  const int32_t d = forward ? end - start : start - end;
  const Picture clockPicture = Picture::parse("t4b");
  const std::string time = clockPicture.format(static_cast<double>(d));
  const auto readBack = static_cast<int32_t>(clockPicture.deformat(time));
  // A day or more shows hours from 24 on, which no clock entry reads back: the
  // hundredths then come straight from the difference.
  const int32_t hundredths = readBack == 0 && d > 0 ? (d - 1) % 100 : d - readBack;
  return std::string(forward ? " " : "-") + time + "." + formatPicture(static_cast<double>(hundredths), "n02");
}

std::string GXTIMESTAMP() {
  return "[" + formatPicture(static_cast<double>(today()), "d5b") + " " +
         formatPicture(static_cast<double>(clockNow()), "t4b") + " " + std::string(clip(as_glob.ASUSER)) + "]";
}

std::string gxFormattedDate(int32_t date, std::string_view picture) {
  if (date == 0) date = today();
  return formatPicture(static_cast<double>(GXABSOLUTEDATE(date)), picture);
}

}  // namespace corvane
