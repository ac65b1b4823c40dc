// Date and clock arithmetic with the special dates.
#include <gtest/gtest.h>

#include <climits>
#include <regex>

#include "modules/as/as.h"
#include "modules/as/glob.h"
#include "modules/gx/gx.h"
#include "runtime/core/calendar.h"
#include "runtime/core/picture.h"

namespace corvane {
namespace {

constexpr int32_t kMarch15th2007 = 75317;  // a Thursday

TEST(GxDates, SpecialDates) {
  const int32_t now = today();
  EXPECT_EQ(GXABSOLUTEDATE(kDateASAP), now);
  EXPECT_EQ(GXABSOLUTEDATE(-999'997), now + 3);
  EXPECT_EQ(GXABSOLUTEDATE(kDateTBD), kDateTBD);
  EXPECT_EQ(GXABSOLUTEDATE(0), 0);
  EXPECT_EQ(GXRELATIVEDATE(now), kDateASAP);
  EXPECT_EQ(GXRELATIVEDATE(0), 0);
  EXPECT_EQ(GXRELATIVEDATE(-999'990), -999'990);
  EXPECT_TRUE(GXISDATEDEFINED(-2'000'000));
  EXPECT_FALSE(GXISDATEDEFINED(-2'000'001));
  EXPECT_FALSE(GXISDATEDEFINED(kDateTBD));
  EXPECT_FALSE(GXISDATEDEFINED(0));
  EXPECT_FALSE(GXISDATERELATIVE(kDateTBD));
  EXPECT_TRUE(GXISDATERELATIVE(-2));
}

TEST(GxDates, AdvanceAndCompare) {
  const int32_t now = today();
  EXPECT_EQ(GXADVANCEDATE(0, 5, false), 0);
  EXPECT_EQ(GXADVANCEDATE(kMarch15th2007, -1, false), kDateTBD);
  EXPECT_EQ(GXADVANCEDATE(kDateASAP, 5, false), -999'995);
  EXPECT_EQ(GXADVANCEDATE(kMarch15th2007, 5, true), kMarch15th2007 - 5);
  EXPECT_EQ(GXADVANCEDAYS(3, 5, true), 0);
  EXPECT_EQ(GXADVANCEDAYS(-1, 5, false), -1);
  EXPECT_EQ(GXADVANCEDAYS(3, 5, false), 8);
  EXPECT_EQ(GXADVANCEDATE(kMarch15th2007, INT32_MAX, false), INT32_MAX);  // never wraps
  EXPECT_EQ(GXELAPSEDDAYS(0, now), -1);
  EXPECT_EQ(GXELAPSEDDAYS(kDateTBD, now), -1);
  EXPECT_EQ(GXELAPSEDDAYS(-3'000'000, now), -1);  // not a date
  EXPECT_EQ(GXELAPSEDDAYS(now - 4, now), 4);
  EXPECT_EQ(GXELAPSEDDAYS(now, now - 4), 4);
  EXPECT_EQ(GXELAPSEDDAYS(-999'997), 3);  // three days ahead, against today
  EXPECT_TRUE(GXISSAMEDATE(-999'997, now + 3));
  EXPECT_FALSE(GXISSAMEDATE(0, 0));
}

TEST(GxDates, LatestAndEarliestKeepTheArgumentAsGiven) {
  const int32_t now = today();
  const int32_t d = now + 10;
  EXPECT_EQ(GXLATEST(kDateTBD, d), kDateTBD);
  EXPECT_EQ(GXLATEST(d, kDateTBD), kDateTBD);
  EXPECT_EQ(GXLATEST(0, d), d);
  EXPECT_EQ(GXLATEST(d, 0), d);
  EXPECT_EQ(GXLATEST(-999'990, d - 1), -999'990);  // a relative date stays relative
  EXPECT_EQ(GXEARLIEST(kDateTBD, d), d);
  EXPECT_EQ(GXEARLIEST(kDateTBD, kDateTBD), kDateTBD);
  EXPECT_EQ(GXEARLIEST(d, d + 1), d);
  // The same day, one relative and one absolute: both answer the second argument.
  EXPECT_EQ(GXLATEST(kDateASAP, now), now);
  EXPECT_EQ(GXLATEST(now, kDateASAP), kDateASAP);
  EXPECT_EQ(GXEARLIEST(kDateASAP, now), now);
  EXPECT_EQ(GXEARLIEST(now, kDateASAP), kDateASAP);
}

TEST(GxDates, OlderComparesMomentsWithTheEndOfDayClock) {
  const int32_t d = kMarch15th2007;
  EXPECT_TRUE(GXOLDER(0, 0, kDateTBD, 0));
  EXPECT_FALSE(GXOLDER(0, 0, d, 1));
  EXPECT_FALSE(GXOLDER(d, kClockEndOfDay, d + 1, 1));  // the same moment
  EXPECT_TRUE(GXOLDER(d, 8'640'000, d + 1, 1));
  EXPECT_FALSE(GXOLDER(d, 5, d, 5));
  EXPECT_TRUE(GXOLDER(d, 5, d, 6));
  EXPECT_TRUE(GXOLDER(d - 1, 9, d, 1));
}

TEST(GxDates, MonthBoundariesAndWeekdays) {
  EXPECT_EQ(GXGETSPECIALDATE(kMarch15th2007, 1), dateFromParts(2007, 3, 1));
  EXPECT_EQ(GXGETSPECIALDATE(kMarch15th2007, 4), dateFromParts(2007, 3, 31));
  EXPECT_EQ(GXGETSPECIALDATE(dateFromParts(2007, 1, 20), 2), dateFromParts(2006, 12, 31));
  EXPECT_EQ(GXGETSPECIALDATE(dateFromParts(2024, 3, 10), 3), dateFromParts(2024, 2, 1));
  EXPECT_EQ(GXGETSPECIALDATE(kMarch15th2007, 9), 0);
  EXPECT_EQ(GXGETSPECIALDATE(0, 1), GXGETSPECIALDATE(today(), 1));
  EXPECT_EQ(GXDAYSINMONTH(dateFromParts(2024, 2, 3)), 29);
  EXPECT_EQ(GXDAYSINMONTH(dateFromParts(2007, 12, 3)), 31);
  EXPECT_EQ(GXDAYSINMONTH(0), 0);
  EXPECT_EQ(GXDAYOFWEEK(dateFromParts(2007, 3, 18)), 7);  // a Sunday
  EXPECT_EQ(GXDAYOFWEEK(kMarch15th2007), 4);
  EXPECT_EQ(GXDAYOFWEEK(kDateTBD), 0);
  EXPECT_EQ(GXMONDAYOF(dateFromParts(2007, 3, 12)), dateFromParts(2007, 3, 12));
  EXPECT_EQ(GXMONDAYOF(dateFromParts(2007, 3, 18)), dateFromParts(2007, 3, 12));
  EXPECT_EQ(GXMONDAYOF(dateFromParts(2007, 3, 17)), dateFromParts(2007, 3, 12));
  EXPECT_EQ(GXMONDAYOF(0), 0);
}

TEST(GxDates, ClocksAndIntervals) {
  EXPECT_EQ(GXHOUR(clockFromParts(8, 30)), 8);
  EXPECT_EQ(GXHOUR(1), 0);
  EXPECT_EQ(GXHOUR(kClockEndOfDay), 24);

  int32_t date = kMarch15th2007;
  int32_t clock = 8'639'000;
  GXADVANCECLOCK(date, clock, 200'000);
  EXPECT_EQ(date, kMarch15th2007 + 1);
  EXPECT_EQ(clock, 199'000);
  date = kMarch15th2007;
  clock = 12'345;
  GXADVANCECLOCK(date, clock, 8'640'000);
  EXPECT_EQ(date, kMarch15th2007 + 1);
  EXPECT_EQ(clock, 12'345);
  date = kMarch15th2007;
  clock = 1;
  GXADVANCECLOCK(date, clock, 8'639'999);
  EXPECT_EQ(date, kMarch15th2007);
  EXPECT_EQ(clock, 8'640'000);
  // Negative counts go back: within the day, across midnight, and by whole days.
  struct Back {
    int32_t clock, ticks, wantDays, wantClock;
  };
  for (const Back& c : {Back{500, -100, 0, 400}, Back{50, -100, -1, 8'639'950}, Back{1, -1, -1, 8'640'000},
                        Back{12'345, -8'640'000, -1, 12'345}, Back{12'345, -17'280'100, -2, 12'245}}) {
    date = kMarch15th2007;
    clock = c.clock;
    GXADVANCECLOCK(date, clock, c.ticks);
    EXPECT_EQ(date, kMarch15th2007 + c.wantDays) << c.clock << " " << c.ticks;
    EXPECT_EQ(clock, c.wantClock) << c.clock << " " << c.ticks;
  }

  EXPECT_EQ(GXELAPSEDTICKS(8'639'000, 1'000), 2'000);
  EXPECT_EQ(GXELAPSEDTICKS(1'000, 7'201'001), 1);
  EXPECT_EQ(GXELAPSEDTICKS(1'000, 7'201'000), 7'200'000);
}

TEST(GxDates, DurationsAndStamps) {
  EXPECT_EQ(GXDURATION(5, 5), "-        .00");
  EXPECT_EQ(GXDURATION(0, 100), " 00:00:00.99");
  EXPECT_EQ(GXDURATION(101, 0), "-00:00:01.00");
  EXPECT_EQ(GXDURATION(0, 360'025), " 01:00:00.24");  // read back as a clock, 01:00:00 is 360,001
  EXPECT_EQ(GXDURATION(0, 9'000'025), " 25:00:00.24");  // a day or more

  as_glob.ASUSER = "Jane Smith";
  EXPECT_TRUE(std::regex_match(GXTIMESTAMP(), std::regex(R"(\[\d\d/\d\d/\d\d \d\d:\d\d:\d\d Jane Smith\])")));
  as_glob.ASUSER = "";

  EXPECT_EQ(gxFormattedDate(kMarch15th2007, "d6"), "15/03/2007");
  EXPECT_EQ(gxFormattedDate(0, "d12"), formatPicture(static_cast<double>(today()), "d12"));
  EXPECT_EQ(gxFormattedDate(-999'999, "d12"), formatPicture(static_cast<double>(today() + 1), "d12"));

  const int32_t first = GXGETRUNTIME();
  EXPECT_GE(first, 0);
  EXPECT_GE(GXGETRUNTIME(), first);
}

TEST(GxSystemErrors, NameTheLastSystemError) {
  errno = ENOENT;
  EXPECT_EQ(GXGETAPIERROR(), "ENOENT No such file or directory");
  errno = 0;
  EXPECT_EQ(GXGETAPIERROR(), "ERROR CODE 0");
  errno = 4000;
  EXPECT_EQ(GXGETAPIERROR(), "ERROR CODE 4000");
  errno = -5;
  EXPECT_EQ(GXGETAPIERROR(), "ERROR CODE 4294967291");  // unsigned, never with a minus sign
}

}  // namespace
}  // namespace corvane
