// Text operations on blank-padded UTF-8 texts: clipping, sub-strings, searching,
// case, padding and alignment, and the numeric test and conversions that the
// system's modules use. Positions are 1-based, as the modules count them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

// ---- Clipping and cutting (constexpr: field initialisers use them)
// The text without trailing blanks.
constexpr std::string_view clip(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}
// The text without leading blanks.
constexpr std::string_view clipLeading(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string_view{} : text.substr(start);
}
// The text without leading and trailing blanks.
constexpr std::string_view trim(std::string_view text) { return clip(clipLeading(text)); }
// The longest front part of at most maxBytes bytes that does not end inside a
// UTF-8 character.
constexpr std::string_view utf8Cut(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  std::size_t end = maxBytes;
  // Step back over continuation bytes (10xxxxxx) to the start of the cut character.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// ---- Sub-strings and searching
// Length characters from 1-based Start; parts outside the text are left out.
std::string_view sub(std::string_view text, std::ptrdiff_t start, std::ptrdiff_t length);
// The 1-based position of the first occurrence of Find in Text at or after
// Start, or 0; an empty Find is never found.
std::size_t instring(std::string_view find, std::string_view text, std::size_t start = 1);

// ---- Case (ASCII letters only; other bytes pass unchanged)
std::string upper(std::string_view text);
std::string lower(std::string_view text);
constexpr char upperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr bool equalsFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upperChar(a[i]) != upperChar(b[i])) return false;
  return true;
}

// ---- Padding and alignment to a width (cutting never splits a character)
// Text repeated to Width bytes.
std::string all(std::string_view text, std::size_t width);
// Fitted into Width: leading blanks moved to the end, or trailing blanks to the front.
std::string left(std::string_view text, std::size_t width);
std::string right(std::string_view text, std::size_t width);
std::string center(std::string_view text, std::size_t width);
// Text cut or blank-padded to exactly Width bytes.
std::string padTo(std::string_view text, std::size_t width);

// ---- Numbers in text
// True for a text that is one number: optional blanks, an optional sign, digits
// with at most one point, optional blanks (such as " -12.5 ").
bool isNumeric(std::string_view text);
// The value of the number at the front of the text (blanks skipped); 0 when none
// or when it has more digits than a number holds.
double toNumber(std::string_view text);
// A number as plain text: no exponent, no trailing zeros, at most 15 significant digits.
std::string numberToText(double value);

}  // namespace corvane
