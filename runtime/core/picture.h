// The picture engine: one place that formats values for display and reads
// typed texts back (deformats) for every display picture the system uses.
//
//   numbers  "n[~cur~|$][-|(][0|_|*]width[grouping][.places|`places|vplaces][-|)][~cur~|$][b]"
//   dates    "d5" dd/mm/yy, "d6" dd/mm/yyyy, "d7" dd Mmm yy, "d11" yymmdd, "d12" yyyymmdd
//            (a "0" after the letter, as in "d05", asks for zero fill: the same layouts)
//   clocks   "t1" hh:mm, "t2" hhmm, "t4" hh:mm:ss
//   strings  "s1" to "s255": the text cut or padded to that many bytes
// Numbers are grouped by commas unless the picture names another grouping or
// asks for zero ("0") or blank ("_") fill. A "b" at the end shows blanks for zero. The letter is taken in either case; a
// leading "@" and a closing "@" (as in message templates and list formats) are allowed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

enum class PictureKind { Invalid, Numeric, Date, Clock, String };

enum class NumericFill { Clip, Zero, Space, Asterisk };
enum class NumericGrouping { Comma, Period, Hyphen, Space };
enum class DecimalSeparator { Period, Comma, None };
enum class NumericSign { None, Leading, Trailing, Brackets };
enum class CurrencyPosition { None, Leading, Trailing };

// The options of a numeric picture, as written in it.
struct NumericPicture {
  NumericFill fill = NumericFill::Clip;
  NumericGrouping grouping = NumericGrouping::Comma;
  bool groupingGiven = false;  // a grouping character stands in the picture
  DecimalSeparator decimal = DecimalSeparator::Period;
  NumericSign sign = NumericSign::None;
  std::string currency;
  CurrencyPosition currencyPosition = CurrencyPosition::None;
  bool blankWhenZero = false;
  int places = 0;
  int width = 0;
};

// Reads the part of a numeric picture after its "n" (such as "-12.2b");
// false at the first character the grammar does not know.
bool parseNumericPicture(std::string_view body, NumericPicture& picture);

class Picture {
 public:
  // Parses a picture text; an unknown picture gives kind Invalid, which formats
  // values as plain text and reads texts as plain numbers.
  static Picture parse(std::string_view text);

  PictureKind kind() const { return kind_; }
  bool blankWhenZero() const { return blank_; }
  // The number of characters the picture shows.
  int width() const { return width_; }
  const NumericPicture& numeric() const { return numeric_; }

  // A value shown through the picture: numbers right-aligned in the width ("#"
  // all over when they do not fit), dates and clocks in their layout, texts cut
  // or padded to the width.
  std::string format(double value) const;
  std::string format(std::string_view text) const;
  // The value a typed text stands for: 0 for a blank text and for a date or
  // clock that is not a real one.
  double deformat(std::string_view text) const;
  // The text a typed text stands for under a string picture (cut to its width).
  std::string deformatText(std::string_view text) const;

 private:
  enum class DateLayout { DayMonthYear2, DayMonthYear4, DayMonthNameYear2, YearMonthDay2, YearMonthDay4 };
  enum class ClockLayout { HoursMinutes, HoursMinutesPlain, HoursMinutesSeconds };

  std::string formatNumber(double value) const;
  std::string formatDate(int32_t date) const;
  std::string formatClock(int32_t clock) const;
  double deformatNumber(std::string_view text) const;
  int32_t deformatDate(std::string_view text) const;
  int32_t deformatClock(std::string_view text) const;

  PictureKind kind_ = PictureKind::Invalid;
  bool blank_ = false;
  int width_ = 0;
  NumericPicture numeric_;
  DateLayout date_ = DateLayout::DayMonthYear2;
  ClockLayout clock_ = ClockLayout::HoursMinutesSeconds;
};

// One-call forms for callers that format a value once.
std::string formatPicture(double value, std::string_view picture);
std::string formatPicture(std::string_view text, std::string_view picture);
double deformatPicture(std::string_view text, std::string_view picture);

// The year of a two-digit year: the one that lies within 80 years before and
// 20 years after the current year.
int32_t expandTwoDigitYear(int32_t yy);

}  // namespace corvane
