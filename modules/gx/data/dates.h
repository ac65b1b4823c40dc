// Date and clock arithmetic of the general services. A date is a day number
// (see runtime/core/calendar.h) or one of the special values: 0 no date, -1 to
// be decided (later than any date), -2,000,000 to -2 a date relative to today
// (n days from today is n - 1,000,000; -1,000,000 is today, "as soon as
// possible"); below -2,000,000 no date. A clock may exceed the end of the day
// after an interval was added: it then means that much into the next day.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

inline constexpr int32_t kDateNone = 0;
inline constexpr int32_t kDateTBD = -1;
inline constexpr int32_t kDateASAP = -1'000'000;  // today, as a relative date
inline constexpr int32_t kDateRelativeLowest = -2'000'000;

// ---- Special dates
bool GXISDATEDEFINED(int32_t date);
bool GXISDATERELATIVE(int32_t date);
int32_t GXABSOLUTEDATE(int32_t date);
int32_t GXRELATIVEDATE(int32_t date);

// ---- Arithmetic and comparison
int32_t GXADVANCEDATE(int32_t date, int32_t days, bool back);
int32_t GXADVANCEDAYS(int32_t days1, int32_t days2, bool subtract);
// Whole days between the dates (Date2 left out: today); -1 when either is undefined.
int32_t GXELAPSEDDAYS(int32_t date1, std::optional<int32_t> date2 = std::nullopt);
bool GXISSAMEDATE(int32_t date1, int32_t date2);
int32_t GXLATEST(int32_t date1, int32_t date2);
int32_t GXEARLIEST(int32_t date1, int32_t date2);
bool GXOLDER(int32_t date1, int32_t clock1, int32_t date2, int32_t clock2);

// ---- Calendar questions
// Kind 1 first day of the month, 2 last day of the previous month, 3 first day
// of the previous month, 4 last day of the month; date 0 is today; other kinds 0.
int32_t GXGETSPECIALDATE(int32_t date, uint8_t kind);
uint8_t GXDAYSINMONTH(int32_t date);
// 1 Monday to 7 Sunday; 0 for an undefined date.
uint8_t GXDAYOFWEEK(int32_t date);
int32_t GXMONDAYOF(int32_t date);

// ---- Clocks, intervals and time stamps
int32_t GXHOUR(int32_t clock);
// Moves a date and clock (1 to 8,640,000) on by Ticks, carrying whole days; a
// negative count moves them back.
void GXADVANCECLOCK(int32_t& date, int32_t& clock, int32_t ticks);
// Ticks from Start to End (End left out: now), across midnight; more than 20 hours answers 1.
int32_t GXELAPSEDTICKS(int32_t startClock, std::optional<int32_t> endClock = std::nullopt);
// Hundredths of a second since the first call in this process.
int32_t GXGETRUNTIME();
// A signed duration: sign, "hh:mm:ss", ".", hundredths.
std::string GXDURATION(int32_t start, int32_t end);
// "[" today "d5b", the clock "t4b" and the user "]".
std::string GXTIMESTAMP();
// The date (0: today) made absolute and written with the picture.
std::string gxFormattedDate(int32_t date, std::string_view picture);

}  // namespace corvane
