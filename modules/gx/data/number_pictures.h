// Numeric pictures of the general services: a picture taken apart into named
// options and put back together, numbers formatted with overflow detection and
// automatic decimal places, typed numbers read back with their unit letters,
// and numbers pulled out of free text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

// The options of a numeric picture, each an option word as the picture editor shows it.
struct GxPictureOptions {
  std::string type;                       // the picture's first two characters, upper-cased ("@N")
  std::string fill = "Clip";              // Clip, Zero, Space, Asterisk
  std::string grouping = "Comma";         // Comma, Period, Hyphen, Space
  std::string decimalSeparator = "Period";  // Period, Comma, None
  std::string sign = "None";              // None, Leading, Trailing, Brackets
  std::string currencyText;
  std::string currencyPosition = "None";  // None, Leading, Trailing
  bool blank = false;
  int16_t places = 0;
  int16_t width = 0;
};

// ---- Taking pictures apart and putting them together
bool GXPARSEPICTURE(std::string_view picture, GxPictureOptions& options);
// Writes the picture of the options; the width is first raised to the least
// the options need. False (and an empty picture) when the type is not "@N".
bool GXBUILDPICTURE(GxPictureOptions& options, std::string& picture);

// ---- Formatting and reading numbers
// The value through the picture, left-aligned and clipped. Places receives the
// decimal places shown, -1 when the value does not fit ("![value]!").
std::string GXTOPICTURE(double value, std::string_view picture, int32_t* places = nullptr);
// The value of a text typed with the picture; Units receives the unit letters
// typed with it when they differ from the picture's own (or always).
double GXFROMPICTURE(std::string_view text, std::string_view picture, std::string* units = nullptr,
                     bool always = false);
int16_t GXGETPICTUREPLACES(std::string_view picture);
// The number in a free text ("12 pcs" gives 12); 0 when there is none.
double GXNUMBEROF(std::string_view text);

}  // namespace corvane
