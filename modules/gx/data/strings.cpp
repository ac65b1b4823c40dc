// String utilities of the general services.
#include "modules/gx/data/strings.h"

#include <algorithm>

#include "modules/gx/data/words.h"
#include "modules/gx/glob.h"
#include "modules/gx/gx.h"
#include "runtime/core/queue.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {

constexpr std::size_t kReplaceBuffer = 2048;
constexpr std::size_t kPostcodeBuffer = 4096;
constexpr std::size_t kPatternLength = 32;

// The class letter of an address character for postcode patterns.
char postcodeClass(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return 'Z';
  if (c >= '0' && c <= '9') return '9';
  if (c == ' ') return '*';
  if (c == '-') return '-';
  return '.';
}

struct PostcodePattern {
  std::string pattern;
  std::size_t length = 0;
};

}  // namespace

std::string GXREPLACE(std::string_view find, std::string_view text, std::string_view replacement, bool all) {
  const std::string_view f = clip(find);
  const std::string_view r = clip(replacement);
  if (f.empty() || f == r) return std::string(clip(text));
  std::string out(text);
  std::size_t from = 0;
  while (true) {
    const std::size_t at = out.find(f, from);
    if (at == std::string::npos) break;
    out.replace(at, f.size(), r);
    if (!all) break;
    if (out.size() > kReplaceBuffer) out = std::string(utf8Cut(out, kReplaceBuffer));
    from = at + r.size();
  }
  return std::string(clip(out));
}

std::string GXSTRIP(std::string_view characters, std::string_view text) {
  const std::string_view chars = clip(characters);
  if (chars.empty() || clip(text).empty()) return std::string(clip(text));
  std::string out(text);
  std::erase_if(out, [&](char c) { return chars.find(c) != std::string_view::npos; });
  return std::string(clip(out));
}

std::string GXREMOVEREPEATED(std::string_view text, std::string_view part) {
  std::string out(text);
  const std::string_view d = clip(part);
  if (!d.empty()) {
    const std::string twice = std::string(d) + std::string(d);
    for (std::size_t at = out.find(twice); at != std::string::npos; at = out.find(twice, at))
      out.erase(at, d.size());
  }
  out.resize(text.size(), ' ');
  return out;
}

std::string GXCHANGETAIL(std::string_view text, std::string_view marker, std::string_view tail) {
  const std::size_t m = marker.empty() ? 0 : instring(marker, text);
  const std::string_view t = clip(tail);
  if (m == 1) return std::string(t);
  if (m == 0) return std::string(clip(text)) + std::string(t);
  return std::string(text.substr(0, m - 1)) + std::string(t);
}

std::string GXGETTAIL(std::string_view text, std::string_view marker) {
  const std::string_view t = clip(text);
  const std::size_t m = marker.empty() ? 0 : instring(marker, t);
  if (m == 0 || m >= t.size()) return {};
  return std::string(t.substr(m));
}

std::string GXFIXTO(std::string_view text, int16_t width) {
  return padTo(clip(text), width > 0 ? static_cast<std::size_t>(width) : 0);
}

std::string GXCAPITALISEWORD(std::string_view text) {
  if (text.empty()) return {};
  std::string out = lower(text);
  out[0] = upperChar(text[0]);
  return std::string(clip(out));
}

std::string GXSTRIPBLANKLINES(std::string_view text) {
  std::size_t keep = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') keep = i + 1;
    else if (c != ' ') break;
  }
  return std::string(clip(text.substr(std::min(keep, text.size()))));
}

bool GXISEMPTY(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\0'; });
}

void GXUNIX2DOS(std::string_view text, std::span<char> target) {
  std::fill(target.begin(), target.end(), ' ');
  const std::string_view t = clip(text);
  std::size_t o = 0;
  const auto put = [&](char c) {
    if (o >= target.size()) return false;
    target[o++] = c;
    return true;
  };
  for (std::size_t i = 0; i < t.size(); ++i) {
    bool room = true;
    if (t[i] == '\n' && (i == 0 || t[i - 1] != '\r')) room = put('\r') && put('\n');
    else if (t[i] == '\t') room = put(' ') && put(' ');
    else room = put(t[i]);
    if (!room) return;
  }
}

bool GXNEXTSTRING(std::span<char> key, bool down) {
  const auto limit = static_cast<unsigned char>(down ? 0 : 255);
  const auto reset = static_cast<char>(down ? 255 : 0);
  for (std::size_t i = key.size(); i-- > 0;) {
    const auto byte = static_cast<unsigned char>(key[i]);
    if (byte != limit) {
      key[i] = static_cast<char>(down ? byte - 1 : byte + 1);
      std::fill(key.begin() + static_cast<std::ptrdiff_t>(i) + 1, key.end(), reset);
      return true;
    }
  }
  std::fill(key.begin(), key.end(), static_cast<char>(limit));
  return false;
}

void GXMEMCOPY(std::span<const char> from, std::span<char> to, int32_t length) {
  if (length <= 0) return;
  const std::size_t n = std::min({static_cast<std::size_t>(length), from.size(), to.size()});
  std::copy_n(from.begin(), n, to.begin());
}

std::string GXFINDPOSTCODE(std::string_view address, std::string& postcode) {
  // The patterns, longest first; patterns of equal length keep their order.
  Queue<PostcodePattern> patterns;
  const std::string_view syntax = gx_glob.gxPostcodeSyntax;
  for (int16_t k = 1;; ++k) {
    const std::string word = GXWORDOF(syntax, k, "|");
    if (word.empty()) break;
    std::string pattern(clip(padTo(word, kPatternLength)));
    const std::size_t length = pattern.size();
    patterns.addSorted({std::move(pattern), length}, descending(&PostcodePattern::length));
  }
  if (patterns.empty()) {
    postcode.clear();
    return std::string(address);
  }
  const std::string text(clip(utf8Cut(clipLeading(address), kPostcodeBuffer)));
  std::string classes(text.size(), ' ');
  std::transform(text.begin(), text.end(), classes.begin(), postcodeClass);
  for (const PostcodePattern& p : patterns) {
    const std::size_t at = classes.find(p.pattern);
    if (at == std::string::npos) continue;
    postcode = text.substr(at, p.length);
    return std::string(clip(text.substr(0, at) + text.substr(at + p.length)));
  }
  postcode.clear();
  return text;
}

}  // namespace corvane
