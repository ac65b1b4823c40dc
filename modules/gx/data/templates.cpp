// Message templates.
#include "modules/gx/data/templates.h"

#include <algorithm>
#include <cmath>

#include "modules/zf/zf.h"
#include "modules/zv/zv.h"
#include "runtime/core/picture.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {

constexpr std::size_t kMaxValues = 10;
constexpr std::size_t kNameLength = 64;
constexpr std::size_t kReplacementLength = 256;
constexpr std::size_t kResultLength = 2048;
constexpr std::size_t kPackedLength = 64;

struct Placeholder {
  std::size_t start = 0;  // the opening "@"
  std::size_t end = 0;    // the closing "@"
};

// The replacement of one placeholder: its Name is the text from the opening "@"
// up to the closing one (so the letter is its second character).
std::string fill(std::string_view whole, std::string_view name, std::span<const ValueRef> values, std::size_t k) {
  const auto given = [&](std::size_t index) { return index < values.size() && values[index].given(); };
  const auto marked = [&](char mark) { return std::string(1, mark) + std::string(whole) + std::string(1, mark); };
  if (k >= kMaxValues || !given(k)) return marked('!');
  const ValueRef value = values[k];
  const char letter = name.size() > 1 ? static_cast<char>(upperChar(name[1])) : '\0';
  std::string text;
  switch (letter) {
    case 'U':
    case 'R':
    case 'M': {
      const int16_t type = letter == 'U' ? kTypeMeasure : letter == 'R' ? kTypeResTyp : kTypeMaterial;
      ZVFORMAT(type, value, text, false);
      return text;
    }
    case 'L':
    case 'V':
    case 'P': {
      const int16_t type = ZVTYPENUMBER(name.substr(std::min<std::size_t>(2, name.size())));
      if (type == 0) return marked('?');
      if (letter == 'P') {
        std::string packed = value.text();
        packed.resize(std::min(packed.size(), kPackedLength));
        ZVPACKEDFORMAT(type, packed, text, false);
      } else {
        ZVFORMAT(type, value, text, letter == 'V');
      }
      return text;
    }
    case 'F':
      if (k + 1 >= kMaxValues || !given(k + 1)) return marked('!');
      return ZFDESCRIBE(clip(value.text()), static_cast<int32_t>(std::lround(values[k + 1].real())), false);
    case '-':
      return {};
    case 'N':
    case 'E':
    case 'D':
    case 'T':
    case 'K':
    case 'S':
      return value.isNumber() ? formatPicture(value.real(), name) : formatPicture(std::string_view(value.text()), name);
    default:
      return marked('?');
  }
}

}  // namespace

std::string GXFORMAT(std::string_view templateText, std::span<const ValueRef> values) {
  const std::string_view tmpl = clip(templateText);
  std::vector<Placeholder> placeholders;
  for (std::size_t open = tmpl.find('@'); open != std::string_view::npos;) {
    const std::size_t close = tmpl.find('@', open + 1);
    if (close == std::string_view::npos) break;  // a final unpaired "@" is ordinary text
    placeholders.push_back({open, close});
    open = tmpl.find('@', close + 1);
  }
  if (placeholders.empty()) return std::string(tmpl);

  std::string out;
  std::size_t done = 0;
  for (std::size_t k = 0; k < placeholders.size(); ++k) {
    const Placeholder& p = placeholders[k];
    const std::string_view whole = tmpl.substr(p.start, p.end - p.start + 1);
    const std::string_view name = tmpl.substr(p.start, std::min(p.end - p.start, kNameLength));
    const std::string replacement = fill(whole, name, values, k);
    out += tmpl.substr(done, p.start - done);
    out += trim(utf8Cut(replacement, kReplacementLength));
    out.resize(clip(out).size());
    done = p.end + 1;
  }
  out += tmpl.substr(done);
  return std::string(clip(utf8Cut(out, kResultLength)));
}

void GXFORMATTYPES(std::string_view text, const GXPACKEDLTYPEQTYPE& values, std::span<char> output, bool shortForm) {
  std::fill(output.begin(), output.end(), ' ');
  const std::size_t w = output.size();
  const std::string_view ellipsis = "...";
  if (w <= 3) {
    std::copy_n(ellipsis.begin(), std::min(w, ellipsis.size()), output.begin());
    return;
  }
  std::size_t o = 0;  // 0-based position of the next piece
  std::size_t entry = 0;
  for (const char c : clip(text)) {
    std::string piece(1, c);
    if (c == '@') {
      ++entry;
      if (const GxPackedLType* value = values.get(entry)) {
        std::string shown;
        std::string packed(value->packed.view());
        ZVPACKEDFORMAT(value->type, packed, shown, shortForm);
        piece = clip(shown).empty() ? std::string("nil") : std::string(clip(shown));
      } else {
        piece = "[@#" + std::to_string(entry) + " missing]";
      }
    }
    if (o + 1 + piece.size() >= w - 3) {
      std::copy(ellipsis.begin(), ellipsis.end(), output.begin() + static_cast<std::ptrdiff_t>(o));
      return;
    }
    std::copy(piece.begin(), piece.end(), output.begin() + static_cast<std::ptrdiff_t>(o));
    o += piece.size();
  }
}

}  // namespace corvane
