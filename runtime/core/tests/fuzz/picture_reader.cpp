// Fuzz target for the picture engine's readers: a picture, then a text typed
// through it. Beside the sanitizers' faults, a reader must answer a value its
// picture can hold: a finite number, a real day number, a clock of the day.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/core/calendar.h"
#include "runtime/core/picture.h"
#include "runtime/core/text.h"

// The input: the picture, a line break, and the typed text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace corvane;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t lineBreak = input.find('\n');
  const std::string_view pictureText = input.substr(0, lineBreak);
  const std::string_view typed = lineBreak == std::string_view::npos ? std::string_view() : input.substr(lineBreak + 1);

  const Picture picture = Picture::parse(pictureText);
  const double value = picture.deformat(typed);
  if (!std::isfinite(value)) __builtin_trap();
  if (picture.kind() == PictureKind::Date && value != 0 && (value < 1 || value != std::floor(value))) __builtin_trap();
  if (picture.kind() == PictureKind::Clock && value != 0 && (value < kClockMidnight || value > kClockEndOfDay))
    __builtin_trap();
  picture.deformatText(typed);

  NumericPicture numeric;
  parseNumericPicture(pictureText, numeric);
  if (!std::isfinite(toNumber(typed))) __builtin_trap();
  isNumeric(typed);
  return 0;
}
