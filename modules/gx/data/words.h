// Words, tokens, quoting and escapes: the word and field splitter, the token
// scanner of scripts and filters, and the quote and escape conventions of every
// export, import and CSV file (a control character c is written "<c>", a "<" is
// written "<<", a quote inside a quoted value is written twice).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// Word N of the text (0 the first; -1 the second word to the end, -2 the third
// to the end). Separators and terminators are sets of up to 8 characters; a
// separator equal to the CSV separator setting reads the text as a CSV line.
std::string GXWORDOF(std::string_view text, int16_t n, std::optional<std::string_view> separators = std::nullopt,
                     std::optional<std::string_view> terminators = std::nullopt);
// The token from Position up to the nearest of the delimiters (the one listed
// last wins a tie); Position moves past it and Found receives it. "**OVERFLOW**"
// when the token is longer than Maximum (0: no limit).
std::string GXSCANTOKEN(std::string_view text, int32_t maximum, int32_t& position, std::string* found,
                        std::initializer_list<std::string_view> delimiters);
// The text in export form: control characters escaped, "<" doubled, quotes
// doubled, within Width (0: 2048) and, unless Bare, between the export quotes.
std::string GXENQUOTE(std::string_view text, bool bare, int32_t width);
// Undoes GXENQUOTE: the surrounding quotes go, doubled quotes (with a quote
// given, or when the text starts with one) and escapes are undone.
std::string GXDEQUOTE(std::string_view text, std::optional<std::string_view> quote = std::nullopt);
// Control characters (and "<") in their escaped form, within 2048 characters.
std::string GXENCODECONTROLCHARS(std::string_view text);

// ---- The CSV field scanner (positions 1-based, as in the line)
// Finds the field at Position of a CSV line: its Start and End, and in Quote (a
// blank when not quoted) the quote character that opened it. A non-blank Quote
// on entry continues a quoted field from an earlier line. Answers 0 for an
// empty, blank or zero field, 1 for a field with a value, 2 when a quoted field
// is still open at the end of the line. Position becomes 0 after the last field.
uint8_t gxNextCSVField(std::string_view line, int32_t& position, int32_t& start, char* quote, int32_t& end,
                       std::string_view separator, std::string_view quotes);
// The text of a field found by gxNextCSVField, dequoted, left-aligned and clipped.
std::string gxCSVFieldText(std::string_view line, int32_t start, int32_t end, char quote);

}  // namespace corvane
