// Dates as day numbers and clocks as centiseconds: the calendar of the system.
// Day 4 is 1 January 1801, so a day number that divides by 7 is a Sunday. A
// clock is hundredths of a second since midnight plus one: 1 is midnight,
// 8,640,000 is 23:59:59.99 and 8,640,001 the midnight that ends the day; 0 is no clock.
#pragma once

#include <cstdint>

namespace corvane {

inline constexpr int32_t kClockMidnight = 1;
inline constexpr int32_t kClockEndOfDay = 8'640'001;
inline constexpr int32_t kTicksPerDay = 8'640'000;  // hundredths of a second in a day

struct CivilDate {
  int32_t year = 0;
  int32_t month = 0;  // 1 to 12
  int32_t day = 0;    // 1 to 31
};

// ---- Day numbers
// The day number of a calendar date; a month of 13 is January of the next year,
// a month of 0 December of the year before, and a day beyond the month's end
// runs on into the next month.
int32_t dateFromParts(int32_t year, int32_t month, int32_t day);
// The calendar date of a day number (1 and above).
CivilDate civilDate(int32_t date);
int32_t dayOf(int32_t date);
int32_t monthOf(int32_t date);
int32_t yearOf(int32_t date);
// 0 Sunday to 6 Saturday.
int32_t weekdayOf(int32_t date);
bool isLeapYear(int32_t year);
int32_t daysInMonth(int32_t year, int32_t month);

// ---- Today and the time of day (local time)
int32_t today();
int32_t clockNow();

// The clock of a time of day; hours may reach 24 (the end of the day). Parts
// out of range (negative, minutes or seconds above 59, past 24:00) give 0, no clock.
int32_t clockFromParts(int32_t hours, int32_t minutes, int32_t seconds = 0, int32_t hundredths = 0);

}  // namespace corvane
