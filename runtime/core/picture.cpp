// The picture engine: formatting and deformatting of numbers, dates, clocks and strings.
#include "runtime/core/picture.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <fmt/format.h>

#include "runtime/core/calendar.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {

// No field of the system is wider: a picture asking for more is not one.
constexpr int kMaxWidth = 4096;

constexpr std::array<std::string_view, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Reads a run of digits at i into value; false when there is none.
bool readDigits(std::string_view text, std::size_t& i, int& value) {
  const std::size_t start = i;
  value = 0;
  while (i < text.size() && isDigit(text[i])) {
    if (value < 100000) value = value * 10 + (text[i] - '0');
    ++i;
  }
  return i > start;
}

// Reads a currency text "~text~" (i at the opening "~") or "$".
void readCurrency(std::string_view text, std::size_t& i, std::string& currency) {
  if (text[i] == '$') {
    currency = "$";
    ++i;
    return;
  }
  const std::size_t close = text.find('~', i + 1);
  const std::size_t end = close == std::string_view::npos ? text.size() : close;
  currency = std::string(text.substr(i + 1, end - i - 1));
  i = close == std::string_view::npos ? text.size() : close + 1;
}

// The pieces of a typed text: runs of digits and runs of letters, in order.
struct Token {
  std::string_view text;
  bool digits;
};

std::vector<Token> tokenize(std::string_view text) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    const bool digit = isDigit(text[i]);
    if (!digit && !isLetter(text[i])) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < text.size() && (digit ? isDigit(text[i]) : isLetter(text[i]))) ++i;
    tokens.push_back({text.substr(start, i - start), digit});
  }
  return tokens;
}

// The value of a run of digits; -1 when it is too large to be a day, month,
// year or part of a clock, so that no range check can be passed by a number
// that wrapped ("4294967297" must not read as 1).
constexpr int kTooLarge = -1;
constexpr int kMaxReadable = 999'999;
int toInt(std::string_view digits) {
  int value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
    if (value > kMaxReadable) return kTooLarge;
  }
  return value;
}

std::string twoDigits(int value) { return fmt::format("{:02d}", value); }

// The character that groups thousands: as written, or commas when the picture
// names neither a grouping nor a fill; none for zero and blank fill.
char groupingCharacter(const NumericPicture& p) {
  if (p.groupingGiven) {
    static constexpr char kGroups[] = {',', '.', '-', ' '};
    return kGroups[static_cast<int>(p.grouping)];
  }
  return p.fill == NumericFill::Clip || p.fill == NumericFill::Asterisk ? ',' : '\0';
}

}  // namespace

int32_t expandTwoDigitYear(int32_t yy) {
  const int32_t current = yearOf(today());
  int32_t year = current - current % 100 + yy;
  if (year > current + 20) year -= 100;
  if (year <= current - 80) year += 100;
  return year;
}

// ---- Parsing

bool parseNumericPicture(std::string_view body, NumericPicture& p) {
  p = NumericPicture{};
  std::size_t i = 0;
  // Leading part, up to the first digit 1 to 9.
  while (i < body.size() && !(body[i] >= '1' && body[i] <= '9')) {
    const char c = body[i];
    if (c == '~' || c == '$') {
      readCurrency(body, i, p.currency);
      p.currencyPosition = CurrencyPosition::Leading;
      continue;
    }
    if (c == '-') p.sign = NumericSign::Leading;
    else if (c == '(') p.sign = NumericSign::Brackets;
    else if (c == '0') p.fill = NumericFill::Zero;
    else if (c == '_') p.fill = NumericFill::Space;
    else if (c == '*') p.fill = NumericFill::Asterisk;
    else return false;
    ++i;
  }
  readDigits(body, i, p.width);
  // Trailing part.
  while (i < body.size()) {
    const char c = body[i];
    const char u = upperChar(c);
    const char next = i + 1 < body.size() ? upperChar(body[i + 1]) : '\0';
    if (c == '.') {
      ++i;
      if (isDigit(next)) {
        p.decimal = DecimalSeparator::Period;
        readDigits(body, i, p.places);
      } else {
        p.grouping = NumericGrouping::Period;
        p.groupingGiven = true;
      }
    } else if (c == '`' || u == 'V') {
      p.decimal = c == '`' ? DecimalSeparator::Comma : DecimalSeparator::None;
      ++i;
      readDigits(body, i, p.places);
    } else if (c == '-') {
      if (next == '~' || next == '$' || next == 'B' || next == ' ' || next == '\0') {
        p.sign = NumericSign::Trailing;
      } else {
        p.grouping = NumericGrouping::Hyphen;
        p.groupingGiven = true;
      }
      ++i;
    } else if (c == '_') {
      p.grouping = NumericGrouping::Space;
      p.groupingGiven = true;
      ++i;
    } else if (c == ')') {
      p.sign = NumericSign::Brackets;
      ++i;
    } else if (c == '~' || c == '$') {
      readCurrency(body, i, p.currency);
      p.currencyPosition = CurrencyPosition::Trailing;
    } else if (u == 'B') {
      p.blankWhenZero = true;
      ++i;
    } else {
      return false;
    }
  }
  return true;
}

Picture Picture::parse(std::string_view text) {
  Picture picture;
  std::string_view t = trim(text);
  if (!t.empty() && t.front() == '@') t.remove_prefix(1);
  if (t.size() > 1 && t.back() == '@') t.remove_suffix(1);
  if (t.empty()) return picture;
  const char letter = upperChar(t.front());
  std::string_view body = t.substr(1);

  if (letter == 'N') {
    if (!parseNumericPicture(body, picture.numeric_) || picture.numeric_.width < 1 ||
        picture.numeric_.width > kMaxWidth)
      return picture;
    picture.kind_ = PictureKind::Numeric;
    picture.blank_ = picture.numeric_.blankWhenZero;
    picture.width_ = picture.numeric_.width;
    return picture;
  }

  // Dates, clocks and strings: a number with an optional "0" before it and "b" after it.
  if (!body.empty() && upperChar(body.back()) == 'B' && letter != 'S') {
    picture.blank_ = true;
    body.remove_suffix(1);
  }
  if (body.size() > 1 && body.front() == '0' && letter != 'S') body.remove_prefix(1);
  std::size_t i = 0;
  int number = 0;
  if (!readDigits(body, i, number) || i != body.size()) return picture;

  if (letter == 'D') {
    switch (number) {
      case 5: picture.date_ = DateLayout::DayMonthYear2; picture.width_ = 8; break;
      case 6: picture.date_ = DateLayout::DayMonthYear4; picture.width_ = 10; break;
      case 7: picture.date_ = DateLayout::DayMonthNameYear2; picture.width_ = 9; break;
      case 11: picture.date_ = DateLayout::YearMonthDay2; picture.width_ = 6; break;
      case 12: picture.date_ = DateLayout::YearMonthDay4; picture.width_ = 8; break;
      default: return picture;
    }
    picture.kind_ = PictureKind::Date;
  } else if (letter == 'T') {
    switch (number) {
      case 1: picture.clock_ = ClockLayout::HoursMinutes; picture.width_ = 5; break;
      case 2: picture.clock_ = ClockLayout::HoursMinutesPlain; picture.width_ = 4; break;
      case 4: picture.clock_ = ClockLayout::HoursMinutesSeconds; picture.width_ = 8; break;
      default: return picture;
    }
    picture.kind_ = PictureKind::Clock;
  } else if (letter == 'S') {
    if (number < 1 || number > kMaxWidth) return picture;
    picture.width_ = number;
    picture.kind_ = PictureKind::String;
  }
  return picture;
}

// ---- Formatting

std::string Picture::format(double value) const {
  switch (kind_) {
    case PictureKind::Numeric: return formatNumber(value);
    case PictureKind::Date: return formatDate(static_cast<int32_t>(std::lround(value)));
    case PictureKind::Clock: return formatClock(static_cast<int32_t>(std::lround(value)));
    case PictureKind::String: return format(std::string_view(numberToText(value)));
    case PictureKind::Invalid: break;
  }
  return numberToText(value);
}

std::string Picture::format(std::string_view text) const {
  switch (kind_) {
    case PictureKind::String: return padTo(text, static_cast<std::size_t>(width_));
    case PictureKind::Invalid: return std::string(text);
    default: return format(toNumber(text));
  }
}

namespace {

// The value's shortest decimal text that reads back as the same double, rounded
// at the given places half away from zero: a number shows as it was typed, so
// 2.675 at two places is 2.68 although its binary value lies just below.
std::string roundedDecimal(double magnitude, int places) {
  char text[400];
  const auto [end, error] = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::fixed);
  const std::string_view shortest(text, error == std::errc{} ? static_cast<std::size_t>(end - text) : 0);
  const std::size_t point = shortest.find('.');
  const std::string_view whole = shortest.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view{} : shortest.substr(point + 1);
  const auto kept = static_cast<std::size_t>(places);
  std::string digits(whole);
  digits.append(fraction.substr(0, kept));
  digits.append(kept - std::min(kept, fraction.size()), '0');
  if (fraction.size() > kept && fraction[kept] >= '5') {
    std::size_t k = digits.size();
    while (k > 0 && digits[k - 1] == '9') digits[--k] = '0';
    if (k == 0) digits.insert(digits.begin(), '1');
    else ++digits[k - 1];
  }
  const std::size_t wholeCount = digits.size() - kept;
  std::string result = wholeCount == 0 ? std::string("0") : digits.substr(0, wholeCount);
  if (kept > 0) result.append(".").append(digits, wholeCount, kept);
  return result;
}

}  // namespace

std::string Picture::formatNumber(double value) const {
  const NumericPicture& p = numeric_;
  const auto width = static_cast<std::size_t>(p.width);
  if (!std::isfinite(value)) return std::string(width, '#');
  const double magnitude = std::fabs(value);
  const std::string digitText = roundedDecimal(magnitude, p.places);
  const std::string_view digits(digitText);
  const bool zero = digits.find_first_not_of("0.") == std::string_view::npos;
  if (zero && p.blankWhenZero) return std::string(width, ' ');
  const bool negative = value < 0 && !zero;

  const std::size_t point = digits.find('.');
  std::string_view whole = digits.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view{} : digits.substr(point + 1);

  const char group = groupingCharacter(p);
  if (p.decimal == DecimalSeparator::None && p.places > 0 && whole == "0") whole = {};
  const std::size_t groups = group && !whole.empty() ? (whole.size() - 1) / 3 : 0;
  std::size_t bodySize = whole.size() + groups;
  if (p.places > 0) bodySize += fraction.size() + (p.decimal == DecimalSeparator::None ? 0 : 1);

  // The pieces around the digits, in the order the picture writes them. The
  // zero fill keeps a blank where a positive value has no sign, so that zero-
  // filled numbers keep their digit count.
  const bool keepSlot = p.fill == NumericFill::Zero;
  char leadSign = '\0';
  char trailSign = '\0';
  switch (p.sign) {
    case NumericSign::None:
    case NumericSign::Leading:
      if (negative) leadSign = '-';
      else if (keepSlot && p.sign == NumericSign::Leading) leadSign = ' ';
      break;
    case NumericSign::Brackets:
      // Zero fill shows a positive value with zeros in the bracket places too,
      // so that "@n(012)b" gives twelve digits.
      if (negative) {
        leadSign = '(';
        trailSign = ')';
      } else if (!keepSlot) {
        trailSign = ' ';
      }
      break;
    case NumericSign::Trailing:
      trailSign = negative ? '-' : ' ';
      break;
  }
  const bool leadCurrency = p.currencyPosition == CurrencyPosition::Leading;
  const bool trailCurrency = p.currencyPosition == CurrencyPosition::Trailing;
  const std::size_t used = bodySize + (leadSign ? 1 : 0) + (trailSign ? 1 : 0) +
                           (leadCurrency || trailCurrency ? p.currency.size() : 0);
  if (used > width) return std::string(width, '#');
  const std::size_t pad = width - used;

  std::string out;
  out.reserve(width);
  if (p.fill == NumericFill::Asterisk) out.append(pad, '*');
  else if (p.fill != NumericFill::Zero) out.append(pad, ' ');
  if (leadCurrency) out += p.currency;
  if (leadSign) out += leadSign;
  if (p.fill == NumericFill::Zero) out.append(pad, '0');
  for (std::size_t k = 0; k < whole.size(); ++k) {
    if (group && k > 0 && (whole.size() - k) % 3 == 0) out += group;
    out += whole[k];
  }
  if (p.places > 0) {
    if (p.decimal == DecimalSeparator::Period) out += '.';
    else if (p.decimal == DecimalSeparator::Comma) out += ',';
    out += fraction;
  }
  if (trailSign) out += trailSign;
  if (trailCurrency) out += p.currency;
  return out;
}

std::string Picture::formatDate(int32_t date) const {
  if (date < 1) {
    if (blank_) return std::string(static_cast<std::size_t>(width_), ' ');
    switch (date_) {
      case DateLayout::DayMonthYear2: return "00/00/00";
      case DateLayout::DayMonthYear4: return "00/00/0000";
      case DateLayout::DayMonthNameYear2: return "00     00";
      case DateLayout::YearMonthDay2: return "000000";
      case DateLayout::YearMonthDay4: return "00000000";
    }
  }
  const CivilDate c = civilDate(date);
  const int yy = ((c.year % 100) + 100) % 100;
  std::string out;
  out.reserve(10);
  const auto two = [&](int v) {
    out += static_cast<char>('0' + v / 10 % 10);
    out += static_cast<char>('0' + v % 10);
  };
  const auto four = [&](int v) {
    two(v / 100);
    two(v % 100);
  };
  switch (date_) {
    case DateLayout::DayMonthYear2: two(c.day); out += '/'; two(c.month); out += '/'; two(yy); break;
    case DateLayout::DayMonthYear4: two(c.day); out += '/'; two(c.month); out += '/'; four(c.year); break;
    case DateLayout::DayMonthNameYear2:
      two(c.day);
      out += ' ';
      out += kMonthNames[static_cast<std::size_t>(c.month - 1)];
      out += ' ';
      two(yy);
      break;
    case DateLayout::YearMonthDay2: two(yy); two(c.month); two(c.day); break;
    case DateLayout::YearMonthDay4: four(c.year); two(c.month); two(c.day); break;
  }
  return out;
}

std::string Picture::formatClock(int32_t clock) const {
  if (clock < 1 && blank_) return std::string(static_cast<std::size_t>(width_), ' ');
  // Hundredths are cut, not rounded: 23:59:59.99 still shows 23:59:59. A clock
  // past the end of the day shows hours from 24 on.
  const int32_t t = clock < 1 ? 0 : clock - 1;
  const int32_t seconds = t / 100;
  const int32_t h = seconds / 3600;
  const int32_t m = seconds / 60 % 60;
  const int32_t s = seconds % 60;
  switch (clock_) {
    case ClockLayout::HoursMinutes: return twoDigits(h) + ":" + twoDigits(m);
    case ClockLayout::HoursMinutesPlain: return twoDigits(h) + twoDigits(m);
    case ClockLayout::HoursMinutesSeconds: return twoDigits(h) + ":" + twoDigits(m) + ":" + twoDigits(s);
  }
  return {};
}

// ---- Deformatting

double Picture::deformat(std::string_view text) const {
  switch (kind_) {
    case PictureKind::Numeric: return deformatNumber(text);
    case PictureKind::Date: return deformatDate(text);
    case PictureKind::Clock: return deformatClock(text);
    default: return toNumber(text);
  }
}

std::string Picture::deformatText(std::string_view text) const {
  if (kind_ == PictureKind::String) return std::string(clip(utf8Cut(text, static_cast<std::size_t>(width_))));
  if (kind_ == PictureKind::Invalid) return std::string(clip(text));
  return numberToText(deformat(text));
}

double Picture::deformatNumber(std::string_view text) const {
  const NumericPicture& p = numeric_;
  const char decimal = p.decimal == DecimalSeparator::Period  ? '.'
                       : p.decimal == DecimalSeparator::Comma ? ','
                                                              : '\0';
  const bool hyphenGroups = p.groupingGiven && p.grouping == NumericGrouping::Hyphen;
  // Where the grouping and the decimal point are the same character, only the
  // last one can be the point ("1.234.567.50"), and none when there are no places.
  std::size_t pointAt = std::string_view::npos;
  if (decimal != '\0' && groupingCharacter(p) != decimal) pointAt = text.find(decimal);
  else if (decimal != '\0' && p.places > 0) pointAt = text.rfind(decimal);
  std::string number;
  bool negative = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (isDigit(c)) {
      number += c;
    } else if (i == pointAt) {
      number += '.';
    } else if (c == '(') {
      negative = true;
    } else if (c == '-') {
      // Between two digits a hyphen groups them when the picture groups by hyphens.
      const bool between = i > 0 && i + 1 < text.size() && isDigit(text[i - 1]) && isDigit(text[i + 1]);
      if (!(hyphenGroups && between)) negative = true;
    }
  }
  if (number.empty() || number == ".") return 0;
  double value = std::strtod(number.c_str(), nullptr);
  if (!std::isfinite(value)) return 0;  // more digits than a number holds: not a number
  if (p.decimal == DecimalSeparator::None && p.places > 0) value /= std::pow(10.0, p.places);
  return negative ? -value : value;
}

int32_t Picture::deformatDate(std::string_view text) const {
  const std::vector<Token> tokens = tokenize(text);
  if (tokens.empty()) return 0;
  int day = 0;
  int month = 0;
  int year = 0;
  std::string_view yearText;
  const bool yearFirst = date_ == DateLayout::YearMonthDay2 || date_ == DateLayout::YearMonthDay4;
  if (tokens.size() == 1 && tokens[0].digits && (tokens[0].text.size() == 6 || tokens[0].text.size() == 8)) {
    // All digits, as the layout has them or with a four-digit year.
    const std::string_view d = tokens[0].text;
    const std::size_t yearLength = d.size() - 4;
    if (yearFirst) {
      yearText = d.substr(0, yearLength);
      month = toInt(d.substr(yearLength, 2));
      day = toInt(d.substr(yearLength + 2, 2));
    } else {
      day = toInt(d.substr(0, 2));
      month = toInt(d.substr(2, 2));
      yearText = d.substr(4);
    }
  } else if (tokens.size() == 3) {
    const Token& first = tokens[yearFirst ? 2 : 0];
    const Token& middle = tokens[1];
    const Token& last = tokens[yearFirst ? 0 : 2];
    if (!first.digits || !last.digits) return 0;
    day = toInt(first.text);
    yearText = last.text;
    if (middle.digits) {
      month = toInt(middle.text);
    } else {
      for (std::size_t m = 0; m < kMonthNames.size(); ++m)
        if (middle.text.size() >= 3 && equalsFolded(middle.text.substr(0, 3), kMonthNames[m]))
          month = static_cast<int>(m) + 1;
    }
  } else {
    return 0;
  }
  if (yearText.empty() || yearText.size() > 4) return 0;
  year = toInt(yearText);
  if (yearText.size() <= 2) year = expandTwoDigitYear(year);
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return 0;
  const int32_t date = dateFromParts(year, month, day);
  return date < 1 ? 0 : date;
}

int32_t Picture::deformatClock(std::string_view text) const {
  const std::vector<Token> tokens = tokenize(text);
  if (tokens.empty()) return 0;
  for (const Token& token : tokens)
    if (!token.digits) return 0;
  int h = 0;
  int m = 0;
  int s = 0;
  if (tokens.size() == 1) {
    // Digits alone: hh, hhmm or hhmmss.
    const std::string_view d = tokens[0].text;
    if (d.size() <= 2) {
      h = toInt(d);
    } else if (d.size() <= 4) {
      h = toInt(d.substr(0, d.size() - 2));
      m = toInt(d.substr(d.size() - 2));
    } else if (d.size() <= 6) {
      h = toInt(d.substr(0, d.size() - 4));
      m = toInt(d.substr(d.size() - 4, 2));
      s = toInt(d.substr(d.size() - 2));
    } else {
      return 0;
    }
  } else if (tokens.size() <= 3) {
    h = toInt(tokens[0].text);
    m = toInt(tokens[1].text);
    s = tokens.size() == 3 ? toInt(tokens[2].text) : 0;
  } else {
    return 0;
  }
  return clockFromParts(h, m, s);
}

// ---- One-call forms

std::string formatPicture(double value, std::string_view picture) { return Picture::parse(picture).format(value); }

std::string formatPicture(std::string_view text, std::string_view picture) {
  return Picture::parse(picture).format(text);
}

double deformatPicture(std::string_view text, std::string_view picture) {
  return Picture::parse(picture).deformat(text);
}

}  // namespace corvane
