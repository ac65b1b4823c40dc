// Word wrapping: a text laid out in lines of a fixed width, either as fixed-width
// lines one after another or as lines separated by carriage return and line
// feed, and where a text must be cut to fit a number of lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

// Width 1 or more: fixed-width lines; -w: lines of width w separated by CR LF.
// A text that needs more than 4096 positions ends with "**TEXTLOST**".
std::string GXWORDWRAP(std::string_view text, int16_t width);
// The 1-based position before which the text fits into Lines lines (0 counts
// as 1) of fixed-width layout; Width + 1 when all of it fits.
int16_t GXWRAPSAT(std::string_view text, int16_t width, int16_t lines);

}  // namespace corvane
