// Text operations on blank-padded UTF-8 texts.
#include "runtime/core/text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

namespace corvane {

std::string_view sub(std::string_view text, std::ptrdiff_t start, std::ptrdiff_t length) {
  if (length <= 0) return {};
  std::ptrdiff_t from = start - 1;
  std::ptrdiff_t to = from + length;
  if (from < 0) from = 0;
  const auto size = static_cast<std::ptrdiff_t>(text.size());
  if (to > size) to = size;
  if (from >= to) return {};
  return text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
}

std::size_t instring(std::string_view find, std::string_view text, std::size_t start) {
  if (find.empty() || start == 0 || start > text.size()) return 0;
  const std::size_t at = text.find(find, start - 1);
  return at == std::string_view::npos ? 0 : at + 1;
}

static char lowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upperChar(c);
  return out;
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lowerChar(c);
  return out;
}

std::string all(std::string_view text, std::size_t width) {
  std::string out;
  if (text.empty()) return std::string(width, ' ');
  out.reserve(width);
  while (out.size() < width) out.append(text.substr(0, width - out.size()));
  return out;
}

std::string padTo(std::string_view text, std::size_t width) {
  std::string out(utf8Cut(text, width));
  out.resize(width, ' ');
  return out;
}

std::string left(std::string_view text, std::size_t width) { return padTo(clipLeading(text), width); }

std::string right(std::string_view text, std::size_t width) {
  const std::string_view body = utf8Cut(clip(text), width);
  return std::string(width - body.size(), ' ') + std::string(body);
}

std::string center(std::string_view text, std::size_t width) {
  const std::string_view body = utf8Cut(trim(text), width);
  const std::size_t before = (width - body.size()) / 2;
  std::string out(before, ' ');
  out += body;
  out.resize(width, ' ');
  return out;
}

bool isNumeric(std::string_view text) {
  const std::string_view t = trim(text);
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
  bool digits = false;
  bool point = false;
  for (; i < t.size(); ++i) {
    if (t[i] >= '0' && t[i] <= '9') {
      digits = true;
    } else if (t[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

double toNumber(std::string_view text) {
  const std::string_view t = clipLeading(text);
  // Take the longest front part that reads as sign, digits and one point.
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
  bool point = false;
  while (i < t.size() && ((t[i] >= '0' && t[i] <= '9') || (t[i] == '.' && !point))) {
    if (t[i] == '.') point = true;
    ++i;
  }
  const std::string number(t.substr(0, i));
  if (number.empty()) return 0.0;
  const double value = std::strtod(number.c_str(), nullptr);
  return std::isfinite(value) ? value : 0.0;  // more digits than a number holds read as no number
}

std::string numberToText(double value) {
  if (!std::isfinite(value)) return "0";
  if (value == 0) return "0";
  // Fifteen significant digits keep what a double holds exactly and hide the
  // binary noise of values such as 0.1 + 0.2.
  const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
  const int places = std::max(0, 14 - magnitude);
  std::string out = fmt::format("{:.{}f}", value, places);
  if (out.find('.') != std::string::npos) {
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
  }
  if (out == "-0") out = "0";
  return out;
}

}  // namespace corvane
