// Numeric pictures of the general services.
#include "modules/gx/data/number_pictures.h"

#include <cmath>
#include <cstdlib>

#include "modules/gx/data/strings.h"
#include "modules/um/glob.h"
#include "modules/um/um.h"
#include "runtime/core/picture.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {

constexpr std::size_t kPictureLength = 32;
constexpr std::size_t kMaxUnitLetters = 32;
constexpr std::size_t kMaxNumberCharacters = 64;

constexpr const char* kFillWords[] = {"Clip", "Zero", "Space", "Asterisk"};
constexpr const char* kGroupingWords[] = {"Comma", "Period", "Hyphen", "Space"};
constexpr const char* kDecimalWords[] = {"Period", "Comma", "None"};
constexpr const char* kSignWords[] = {"None", "Leading", "Trailing", "Brackets"};
constexpr const char* kCurrencyWords[] = {"None", "Leading", "Trailing"};

// The picture as the procedures take it: left-aligned, clipped, at most 32 characters.
std::string pictureText(std::string_view picture) {
  return std::string(clip(utf8Cut(clipLeading(picture), kPictureLength)));
}

bool isNumericPicture(std::string_view picture) {
  return picture.size() >= 2 && picture[0] == '@' && upperChar(picture[1]) == 'N';
}

std::string formatted(double value, std::string_view picture) {
  return std::string(clip(clipLeading(formatPicture(value, picture))));
}

std::string overflow(double value, int32_t* places) {
  if (places) *places = -1;
  return "![" + numberToText(value) + "]!";
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Characters of a typed number that are neither digits nor unit letters.
bool isSyntax(char c) { return std::string_view("@`_~-+(),.* ").find(c) != std::string_view::npos; }

bool isUnitLetter(char c) { return !isDigit(c) && !isSyntax(c); }

}  // namespace

bool GXPARSEPICTURE(std::string_view picture, GxPictureOptions& options) {
  options = GxPictureOptions{};
  const std::string_view text = clip(picture);
  options.type = upper(text.substr(0, std::min<std::size_t>(2, text.size())));
  if (options.type != "@N") return false;
  NumericPicture parsed;
  if (!parseNumericPicture(text.substr(2), parsed)) return false;
  options.fill = kFillWords[static_cast<int>(parsed.fill)];
  options.grouping = kGroupingWords[static_cast<int>(parsed.grouping)];
  options.decimalSeparator = kDecimalWords[static_cast<int>(parsed.decimal)];
  options.sign = kSignWords[static_cast<int>(parsed.sign)];
  options.currencyText = parsed.currency;
  options.currencyPosition = kCurrencyWords[static_cast<int>(parsed.currencyPosition)];
  options.blank = parsed.blankWhenZero;
  options.places = static_cast<int16_t>(parsed.places);
  options.width = static_cast<int16_t>(parsed.width);
  return true;
}

bool GXBUILDPICTURE(GxPictureOptions& o, std::string& picture) {
  picture.clear();
  if (upper(clip(o.type)) != "@N") return false;
  const std::string currency(clip(o.currencyText));
  int minimum = 0;
  if (o.places != 0) minimum += o.places + 1;
  if (o.currencyPosition != "None") minimum += static_cast<int>(currency.size());
  if (o.sign == "Brackets") minimum += 2;
  else if (o.sign == "Leading" || o.sign == "Trailing") minimum += 1;
  if (o.width < minimum) o.width = static_cast<int16_t>(minimum);

  picture = "@n";
  if (o.currencyPosition == "Leading" && !currency.empty()) picture += "~" + currency + "~";
  if (o.sign == "Brackets") picture += "(";
  else if (o.sign == "Leading") picture += "-";
  if (o.fill == "Zero") picture += "0";
  else if (o.fill == "Space") picture += "_";
  else if (o.fill == "Asterisk") picture += "*";
  picture += std::to_string(o.width);
  if (o.grouping == "Period") picture += ".";
  else if (o.grouping == "Hyphen") picture += "-";
  else if (o.grouping == "Space") picture += "_";
  if (o.places != 0) {
    picture += o.decimalSeparator == "Comma" ? "`" : o.decimalSeparator == "None" ? "v" : ".";
    picture += std::to_string(o.places);
  }
  if (o.sign == "Brackets") picture += ")";
  else if (o.sign == "Trailing") picture += "-";
  if (o.currencyPosition == "Trailing" && !currency.empty()) picture += "~" + currency + "~";
  if (o.blank) picture += "b";
  return true;
}

std::string GXTOPICTURE(double value, std::string_view picture, int32_t* places) {
  const std::string pic = pictureText(picture);
  if (pic.empty() || pic[0] != '@') {
    if (places) *places = 0;
    return "?[" + numberToText(value) + "]?";
  }
  if (!isNumericPicture(pic)) {
    if (places) *places = 0;
    return formatted(value, pic);
  }
  GxPictureOptions o;
  if (!GXPARSEPICTURE(pic, o)) {
    if (places) *places = 1;
    return formatted(value, pic);
  }
  int room = o.width;
  if (o.places != 0) room -= o.places + 1;
  if (o.currencyPosition != "None") room -= static_cast<int>(o.currencyText.size());
  if (o.sign == "Brackets") room -= 2;
  else if (o.sign != "None") room -= 1;

  if (room == 0 && !clip(o.currencyText).empty()) return o.blank ? std::string() : o.currencyText;
  if ((value > 0 && room < 1) || value > std::pow(10.0, room) - 1) return overflow(value, places);

  // A positive value whose grouping does not fit is reported as an overflow
  // too, never shown as "#" marks. A value of 0 or below never overflows: it is
  // shown as the picture shows it.
  const auto checked = [&](const std::string& usePicture, int32_t shownPlaces) {
    const std::string text = formatPicture(value, usePicture);
    if (value > 0 && !text.empty() && text.find_first_not_of('#') == std::string::npos)
      return overflow(value, places);
    if (places) *places = shownPlaces;
    return std::string(clip(clipLeading(text)));
  };
  if (o.places != 0) return checked(pic, o.places);

  // No places in the picture: as many as the value needs, measured through umMaxAutoPlaces.
  const std::string measured = formatted(value, um_glob.umMaxAutoPlaces);
  const std::size_t point = measured.find('.');
  if (point == std::string::npos) return checked(pic, 0);
  std::string_view decimals = std::string_view(measured).substr(point + 1);
  while (!decimals.empty() && decimals.back() == '0') decimals.remove_suffix(1);
  o.places = static_cast<int16_t>(decimals.size());
  std::string rebuilt;
  GXBUILDPICTURE(o, rebuilt);
  return checked(rebuilt, o.places);
}

double GXFROMPICTURE(std::string_view text, std::string_view picture, std::string* units, bool always) {
  const std::string pic = pictureText(picture);
  if (pic.empty()) {
    if (units) units->clear();
    const std::string rest = GXREPLACE("?[", GXREPLACE("]?", text, "", false), "", false);
    return toNumber(trim(rest));
  }
  if (!isNumericPicture(pic)) {
    if (units) units->clear();
    return deformatPicture(clip(clipLeading(text)), pic);
  }

  // The picture's own unit letters and its decimal character.
  std::string_view body = std::string_view(pic).substr(2);
  if (!body.empty() && (body.back() == 'b' || body.back() == 'B')) body.remove_suffix(1);
  std::string pictureLetters;
  char decimal = '.';
  std::size_t i = 0;
  bool width = false;
  while (i < body.size()) {
    if (isDigit(body[i])) {
      const std::size_t run = i;
      while (i < body.size() && isDigit(body[i])) ++i;
      if (width && run > 0) {
        // The second run of digits is the places; the character before it is the decimal character.
        decimal = body[run - 1] == '`' ? ',' : body[run - 1];
        if (isUnitLetter(body[run - 1]) && !pictureLetters.empty()) pictureLetters.pop_back();
      }
      width = true;
      continue;
    }
    if (isUnitLetter(body[i])) pictureLetters += body[i];
    ++i;
  }

  // The typed text.
  const std::string_view typed = clip(text);
  std::string letters;
  std::string number;
  bool brackets = false;
  bool negative = false;
  bool pendingMinus = false;
  bool started = false;
  for (const char c : typed) {
    const bool isDecimal = c == decimal;
    if (isDigit(c) || isDecimal) {
      started = true;
      pendingMinus = false;
      if (number.size() < kMaxNumberCharacters) number += isDigit(c) ? c : '.';
    } else if (isUnitLetter(c)) {
      if (letters.size() < kMaxUnitLetters) letters += c;
    } else if (!started) {
      if (c == '(') brackets = true;
      else if (c == '-') negative = true;
    } else if (c == '-' || (c == ')' && brackets)) {
      pendingMinus = true;
    }
  }
  if (pendingMinus) negative = true;
  // A picture that groups by its own decimal character ("@n12." groups by
  // periods) reads only the last one as the point, and none without places.
  NumericPicture parsed;
  if (parseNumericPicture(std::string_view(pic).substr(2), parsed) && parsed.groupingGiven &&
      parsed.grouping == NumericGrouping::Period && decimal == '.') {
    const std::size_t last = parsed.places > 0 ? number.rfind('.') : std::string::npos;
    std::string kept;
    for (std::size_t k = 0; k < number.size(); ++k)
      if (number[k] != '.' || k == last) kept += number[k];
    number = std::move(kept);
  }
  if (units) {
    const bool differ = upper(letters) != upper(pictureLetters);
    *units = !clip(letters).empty() && (always || differ) ? letters : std::string();
  }
  const double value = number.empty() ? 0 : std::strtod(number.c_str(), nullptr);
  return negative ? -value : value;
}

int16_t GXGETPICTUREPLACES(std::string_view picture) {
  GxPictureOptions o;
  if (!GXPARSEPICTURE(pictureText(picture), o)) return 0;
  return o.places;
}

double GXNUMBEROF(std::string_view text) {
  if (clip(text).empty()) return 0;
  if (isNumeric(text)) return toNumber(text);
  std::string kept;
  for (const char c : clipLeading(text)) {
    if ((isDigit(c) || c == '.' || c == '-') && kept.size() < kPictureLength) kept += c;
  }
  return kept.empty() ? 0 : toNumber(kept);
}

}  // namespace corvane
