// The plain logical types of gx: each shown, read, written as symbols and packed
// by one small description of its kind, so that the five members of every type
// stay consistent with each other.
#include "modules/gx/types/basic_types.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <limits>
#include <optional>
#include <variant>

#include "modules/gx/gx.h"
#include "modules/zv/zv.h"
#include "runtime/core/picture.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {

constexpr std::string_view kDatePicture = "@d6b";
constexpr std::string_view kClockPicture = "@t4b";
// Wide enough for any REAL; no places named, so the places shown are the value's own.
constexpr std::string_view kRealPicture = "@n24";
constexpr int32_t kRelativeLowest = -2'000'000;
constexpr int32_t kRelativeHighest = -2;

// A text the type refuses: the reason shown in the format error.
struct Refusal {
  std::string_view reason;
};

enum class Kind { Text, Whole, Real, Date, Clock, Flag, FlagAsk, Colour, Picture };

struct WholeRange {
  double low, high;
};

Kind kindOf(int16_t type) {
  switch (type) {
    case kTypeDate: return Kind::Date;
    case kTypeClock: return Kind::Clock;
    case kTypeDays:
    case kTypeInt:
    case kTypeShort:
    case kTypeByte: return Kind::Whole;
    case kTypeReal:
    case kTypePercent: return Kind::Real;
    case kTypeFlag: return Kind::Flag;
    case kTypeFlagAsk: return Kind::FlagAsk;
    case kTypeColour: return Kind::Colour;
    case kTypePicture: return Kind::Picture;
    default: return Kind::Text;
  }
}

WholeRange rangeOf(int16_t type) {
  switch (type) {
    case kTypeByte: return {0, 255};
    case kTypeDays:
    case kTypeShort: return {-32768, 32767};
    default: return {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
  }
}

// A number typed plainly, with or without grouping commas; nothing when it is not one.
std::optional<double> plainNumber(std::string_view text) {
  std::string digits;
  for (const char c : text)
    if (c != ',' && c != ' ') digits.push_back(c);
  if (digits.empty() || !isNumeric(digits)) return std::nullopt;
  const double number = toNumber(digits);
  if (!std::isfinite(number)) return std::nullopt;
  return number;
}

bool containsCaseBlind(std::string_view text, std::string_view word) {
  return upper(text).find(word) != std::string::npos;
}

std::string dateText(int32_t date) {
  if (date == kDateNone) return {};
  if (date == kDateTBD) return "TBD";
  if (date == kDateASAP) return "ASAP";
  if (date >= kRelativeLowest && date <= kRelativeHighest) return fmt::format("{:+}", date - kDateASAP);
  if (date < 0) return std::to_string(date);  // below every relative date: no day to show
  return std::string(trim(Picture::parse(kDatePicture).format(date)));
}

// The value a text gives, or the refusal.
using Reading = std::variant<double, Refusal>;

Reading readDate(std::string_view typed) {
  if (typed.empty() || typed == "00/00/00") return 0.0;
  if (containsCaseBlind(typed, "ASAP")) return static_cast<double>(kDateASAP);
  if (containsCaseBlind(typed, "TBD")) return static_cast<double>(kDateTBD);
  if (typed.front() == '+' || typed.front() == '-') {
    const std::optional<double> days = plainNumber(typed.substr(1));
    const double date = kDateASAP + (typed.front() == '-' ? -1 : 1) * days.value_or(0);
    if (!days || *days != std::floor(*days) || date < kRelativeLowest || date > kRelativeHighest)
      return Refusal{"Not a number of days"};
    return date;
  }
  const double day = Picture::parse(kDatePicture).deformat(typed);
  if (day <= 0) return Refusal{"Not a date"};
  return day;
}

Reading readWhole(int16_t type, std::string_view typed) {
  if (typed.empty()) return 0.0;
  const std::optional<double> number = plainNumber(typed);
  if (!number) return Refusal{"Not a number"};
  const WholeRange range = rangeOf(type);
  const double whole = std::round(*number);
  if (whole < range.low || whole > range.high)
    return Refusal{type == kTypeByte ? "Out of range 0 to 255" : "Out of range"};
  return whole;
}

Reading readFlag(std::string_view typed, bool ask) {
  const std::string word = upper(typed);
  if (word.empty() || word == "0" || word == "N" || word == "NO" || word == "F" || word == "FALSE") return 0.0;
  if (word == "1" || word == "Y" || word == "YES" || word == "T" || word == "TRUE") return 1.0;
  if (ask && (word == "2" || word == "A" || word == "ASK")) return 2.0;
  return Refusal{ask ? "Not Yes, No or Ask" : "Not Yes or No"};
}

// Reads a typed text into a number of the type; texts never get here.
Reading readNumber(int16_t type, std::string_view text) {
  const std::string_view typed = trim(text);
  switch (kindOf(type)) {
    case Kind::Date: return readDate(typed);
    case Kind::Clock: {
      if (typed.empty()) return 0.0;
      const double clock = Picture::parse(kClockPicture).deformat(typed);
      if (clock <= 0) return Refusal{"Not a time of day"};
      return clock;
    }
    case Kind::Whole: return readWhole(type, typed);
    case Kind::Real: {
      if (typed.empty()) return 0.0;
      const std::optional<double> number = plainNumber(typed);
      if (!number) return Refusal{"Not a number"};
      return *number;
    }
    case Kind::Flag: return readFlag(typed, false);
    case Kind::FlagAsk: return readFlag(typed, true);
    case Kind::Colour: return static_cast<double>(GXDEFORMATCOLOURHEX(typed));
    default: return 0.0;
  }
}

// The display text of a value of the type.
std::string shown(int16_t type, ValueRef value) {
  const double number = value.real();
  switch (kindOf(type)) {
    case Kind::Text:
    case Kind::Picture: return std::string(clip(value.text()));
    case Kind::Date: return dateText(static_cast<int32_t>(number));
    case Kind::Clock: return std::string(trim(Picture::parse(kClockPicture).format(number)));
    case Kind::Whole: return fmt::format("{}", static_cast<int64_t>(number));
    case Kind::Real: return std::string(trim(GXTOPICTURE(number, kRealPicture)));
    case Kind::Flag: return number != 0 ? "Yes" : "No";
    case Kind::FlagAsk: return number == 2 ? "Ask" : number != 0 ? "Yes" : "No";
    case Kind::Colour: return GXHEX8(static_cast<int32_t>(number));
  }
  return {};
}

// Empty, or the reason a text is not a picture.
std::optional<Refusal> pictureRefusal(std::string_view typed) {
  if (typed.empty() || Picture::parse(typed).kind() != PictureKind::Invalid) return std::nullopt;
  return Refusal{"Not a picture"};
}

std::string packedOf(int16_t type, ValueRef value) {
  std::string packed(static_cast<std::size_t>(ZVTYPESIZE(type)), ' ');
  ZVPACK(type, value, packed);
  return packed;
}

}  // namespace

bool gxIsPlainType(int16_t type) {
  return (type >= kTypePathNam && type <= kTypeColour) || type == kTypeListName;
}

uint8_t gxPlainDeformat(int16_t type, std::string& text, ValueRef value) {
  std::optional<Refusal> refusal;
  switch (kindOf(type)) {
    case Kind::Picture: refusal = pictureRefusal(trim(text)); [[fallthrough]];
    case Kind::Text:
      if (!refusal) value.setText(clip(utf8Cut(text, ZVTYPESIZE(type))));
      break;
    default: {
      const Reading reading = readNumber(type, text);
      if (const auto* refused = std::get_if<Refusal>(&reading)) refusal = *refused;
      else value.setReal(std::get<double>(reading));
    }
  }
  if (!refusal) return true;
  ZVDEFORMATERROR(type, text, refusal->reason);
  ZVMAKEEMPTY(type, value);
  return false;
}

uint8_t gxPlainGetInfo(int16_t type, ValueRef value, std::string* text, std::string* info) {
  if (info) info->clear();
  if (text) *text = shown(type, value);
  return true;
}

std::string gxPlainMakeSymbols(int16_t type, ValueRef value) {
  switch (kindOf(type)) {
    case Kind::Text:
    case Kind::Picture: return std::string(clip(value.text()));
    // Flags are written as their words, as the settings catalogue holds them; colours in hexadecimal.
    case Kind::Flag:
    case Kind::FlagAsk:
    case Kind::Colour: return shown(type, value);
    case Kind::Real: {
      // The shortest text that reads back as the same double: symbols lose nothing.
      char digits[400];
      const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value.real(), std::chars_format::fixed);
      return error == std::errc{} ? std::string(digits, end) : std::string("0");
    }
    default: return numberToText(value.real());
  }
}

std::string gxPlainMakePacked(int16_t type, std::string_view symbols) {
  switch (kindOf(type)) {
    case Kind::Text:
    case Kind::Picture: return std::string(clip(utf8Cut(symbols, ZVTYPESIZE(type))));
    default: break;
  }
  // Symbols are the plain number; the type's own words and forms are read too.
  if (const std::optional<double> number = plainNumber(trim(symbols)); number && kindOf(type) != Kind::Colour)
    return packedOf(type, *number);
  const Reading reading = readNumber(type, symbols);
  const auto* number = std::get_if<double>(&reading);
  return packedOf(type, number ? *number : 0.0);
}

int32_t GXDEFORMATCOLOURHEX(std::string_view text) {
  uint32_t value = 0;
  for (const char c : upper(trim(text))) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) break;  // "H" or any other character ends the number
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return static_cast<int32_t>(value);
}

std::string GXHEX8(int32_t value) { return fmt::format("0{:08X}h", static_cast<uint32_t>(value)); }

}  // namespace corvane
