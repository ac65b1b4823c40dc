// Day numbers, calendar dates and the time of day.
#include "runtime/core/calendar.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace corvane {
namespace {

// Days from 1 March of year 0 in the proleptic Gregorian calendar, shifted so
// that the result counts days from 1 January 1970 (H. Hinnant's algorithm).
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CivilDate civilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp + (mp < 10 ? 3 : -9);
  return {static_cast<int32_t>(yoe + era * 400 + (m <= 2)), static_cast<int32_t>(m), static_cast<int32_t>(d)};
}

// Day 4 is 1 January 1801.
const int64_t kEpochShift = daysFromCivil(1801, 1, 1) - 4;

std::tm localNow() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  return parts;
}

}  // namespace

int32_t dateFromParts(int32_t year, int32_t month, int32_t day) {
  // Months outside 1 to 12 carry into the year; days outside the month carry on.
  int64_t y = year;
  int64_t m = month - 1;
  y += m >= 0 ? m / 12 : -((11 - m) / 12);
  m = ((m % 12) + 12) % 12;
  return static_cast<int32_t>(daysFromCivil(y, m + 1, 1) + (day - 1) - kEpochShift);
}

CivilDate civilDate(int32_t date) { return civilFromDays(date + kEpochShift); }
int32_t dayOf(int32_t date) { return civilDate(date).day; }
int32_t monthOf(int32_t date) { return civilDate(date).month; }
int32_t yearOf(int32_t date) { return civilDate(date).year; }
int32_t weekdayOf(int32_t date) { return ((date % 7) + 7) % 7; }

bool isLeapYear(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int32_t daysInMonth(int32_t year, int32_t month) {
  static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

int32_t today() {
  const std::tm now = localNow();
  return dateFromParts(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
}

int32_t clockNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm parts{};
  localtime_r(&seconds, &parts);
  const auto hundredths = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000 / 10;
  // A leap second (tm_sec 60) stays in the last second of its minute.
  return clockFromParts(parts.tm_hour, parts.tm_min, std::min(parts.tm_sec, 59), static_cast<int32_t>(hundredths));
}

int32_t clockFromParts(int32_t hours, int32_t minutes, int32_t seconds, int32_t hundredths) {
  // Parts out of range are no time of day; carrying them on would let a typed
  // "10:-1" (or a minute count that wrapped) pass as 09:59.
  if (hours < 0 || hours > 24 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59 || hundredths < 0 ||
      hundredths > 99)
    return 0;
  if (hours == 24 && (minutes > 0 || seconds > 0 || hundredths > 0)) return 0;
  return ((hours * 60 + minutes) * 60 + seconds) * 100 + hundredths + 1;
}

}  // namespace corvane
