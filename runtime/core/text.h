// Text operations on blank-padded UTF-8 texts: clipping, sub-strings, searching,
// case, padding and alignment, and the numeric test and conversions that the
// system's modules use. Positions are 1-based, as the modules count them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

// ---- Clipping and cutting
// The text without trailing blanks.
std::string_view clip(std::string_view text);
// The text without leading blanks.
std::string_view clipLeading(std::string_view text);
// The text without leading and trailing blanks.
std::string_view trim(std::string_view text);
// The longest front part of at most maxBytes bytes that does not end inside a
// UTF-8 character.
std::string_view utf8Cut(std::string_view text, std::size_t maxBytes);

// ---- Sub-strings and searching
// Length characters from 1-based Start; parts outside the text are left out.
std::string_view sub(std::string_view text, std::ptrdiff_t start, std::ptrdiff_t length);
// The 1-based position of the first occurrence of Find in Text at or after
// Start, or 0; an empty Find is never found.
std::size_t instring(std::string_view find, std::string_view text, std::size_t start = 1);

// ---- Case (ASCII letters only; other bytes pass unchanged)
std::string upper(std::string_view text);
std::string lower(std::string_view text);
char upperChar(char c);
bool equalsFolded(std::string_view a, std::string_view b);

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
// The value of the number at the front of the text (blanks skipped); 0 when none.
double toNumber(std::string_view text);
// A number as plain text: no exponent, no trailing zeros, at most 15 significant digits.
std::string numberToText(double value);

}  // namespace corvane
