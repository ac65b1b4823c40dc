// Day numbers, calendar dates and clocks.
#include <gtest/gtest.h>

#include "runtime/core/calendar.h"

namespace corvane {
namespace {

TEST(Calendar, DayFourIsTheFirstOfJanuary1801) {
  EXPECT_EQ(dateFromParts(1801, 1, 1), 4);
  EXPECT_EQ(dateFromParts(2007, 3, 5), 75307);
  EXPECT_EQ(weekdayOf(75307), 1);  // a Monday
  EXPECT_EQ(weekdayOf(dateFromParts(2026, 12, 20)), 0);  // a Sunday
  const CivilDate c = civilDate(dateFromParts(2024, 2, 29));
  EXPECT_EQ(c.year, 2024);
  EXPECT_EQ(c.month, 2);
  EXPECT_EQ(c.day, 29);
}

TEST(Calendar, MonthsAndDaysCarryOver) {
  EXPECT_EQ(dateFromParts(2006, 13, 1), dateFromParts(2007, 1, 1));
  EXPECT_EQ(dateFromParts(2007, 0, 1), dateFromParts(2006, 12, 1));
  EXPECT_EQ(dateFromParts(2007, 2, 29), dateFromParts(2007, 3, 1));
  EXPECT_EQ(daysInMonth(2024, 2), 29);
  EXPECT_EQ(daysInMonth(1900, 2), 28);
  EXPECT_EQ(daysInMonth(2000, 2), 29);
}

TEST(Calendar, ClocksCountHundredthsFromMidnightPlusOne) {
  EXPECT_EQ(clockFromParts(0, 0), kClockMidnight);
  EXPECT_EQ(clockFromParts(24, 0), kClockEndOfDay);
  EXPECT_EQ(clockFromParts(23, 59, 59, 99), 8'640'000);
  const int32_t now = clockNow();
  EXPECT_GE(now, 1);
  EXPECT_LE(now, 8'640'000);
  EXPECT_GT(today(), dateFromParts(2020, 1, 1));
}

}  // namespace
}  // namespace corvane
