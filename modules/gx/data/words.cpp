// Words, tokens, quoting and escapes.
#include "modules/gx/data/words.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "modules/gx/glob.h"
#include "modules/gx/gx.h"
#include "modules/vd/vd.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {

constexpr std::size_t kSetSize = 8;
constexpr std::size_t kEscapeBuffer = 2048;

// A set of up to 8 characters; the default is one blank.
std::string characterSet(std::optional<std::string_view> given) {
  if (!given || clip(*given).empty()) return " ";
  return std::string(clip(*given).substr(0, kSetSize));
}

bool inSet(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }

// The escape of a control character: "<9>" for code 9, "<13>" for code 13.
std::string escapeOf(unsigned char c) { return "<" + std::to_string(c) + ">"; }

// Opening and closing export quotes, from gxExportQuotes or its catalogue value.
std::pair<char, char> exportQuotes() {
  std::string quotes(static_cast<std::string_view>(gx_glob.gxExportQuotes));
  if (clip(quotes).empty()) quotes = VDGETBOOTSYMBOLS("gxExportQuotes");
  char open = !quotes.empty() ? quotes[0] : ' ';
  char close = quotes.size() > 1 ? quotes[1] : ' ';
  if (close == ' ') close = open;
  if (open == ' ') open = close;
  return {open, close};
}

// Writes the escaped form of a text into Out while it fits Width; the quote
// characters (blank: none) are doubled. A form of k characters is written only
// when the position after it still lies within the width.
void encodeInto(std::string& out, std::string_view text, std::size_t width, char open, char close) {
  for (const char ch : clip(text)) {
    if (out.size() >= width) return;
    const auto c = static_cast<unsigned char>(ch);
    const std::size_t i = out.size() + 1;  // the 1-based position the next character takes
    if (c < 32) {
      const std::string escape = escapeOf(c);
      if (i + escape.size() > width) return;
      out += escape;
    } else if (ch == '<' || (open != ' ' && ch == open) || (close != ' ' && ch == close)) {
      if (i + 2 > width) return;
      out += ch;
      out += ch;
    } else {
      out += ch;
    }
  }
}

}  // namespace

std::string GXWORDOF(std::string_view text, int16_t n, std::optional<std::string_view> separators,
                     std::optional<std::string_view> terminators) {
  const int count = n == 0 ? 1 : n > 0 ? n : 1 - n;
  const std::string s = characterSet(separators);
  const std::string t = terminators && !clip(*terminators).empty() ? characterSet(terminators) : s;
  const bool singleSet = t == s;

  // A CSV line: the fields as the CSV reader takes them.
  if (separators && !terminators && clip(*separators) == clip(gx_glob.gxCSVSeparator)) {
    const std::string_view csvQuotes = gx_glob.gxCSVQuotes;
    const std::string_view csvSeparator = gx_glob.gxCSVSeparator;
    int32_t position = 1;
    int32_t start = 0;
    int32_t end = 0;
    char quote = ' ';
    for (int k = 0; k < count; ++k) {
      quote = ' ';
      start = 0;
      end = 0;
      gxNextCSVField(text, position, start, &quote, end, csvSeparator, csvQuotes);
    }
    if (start == 0 || end < start) return {};
    return gxCSVFieldText(text, start, end, quote);
  }

  const std::string_view line = clip(text);
  const std::size_t len = line.size();
  std::size_t p = 0;  // 0-based here
  std::size_t start = 0;
  std::size_t end = 0;  // one past the word
  for (int k = 0; k < count; ++k) {
    if (singleSet) {
      while (p < len && line[p] == ' ') ++p;
    } else {
      while (p < len && inSet(s, line[p])) ++p;
    }
    start = p;
    if (t.size() == 1) {
      const std::size_t at = line.find(t[0], p);
      p = at == std::string_view::npos ? len : at;
    } else {
      while (p < len && !inSet(t, line[p])) ++p;
    }
    end = p;
    if (singleSet) {
      if (p < len) ++p;
    } else {
      while (p < len && inSet(t, line[p])) ++p;
    }
  }
  if (start >= len || end <= start) return {};
  return std::string(trim(line.substr(start, (n < 0 ? len : end) - start)));
}

std::string GXSCANTOKEN(std::string_view text, int32_t maximum, int32_t& position, std::string* found,
                        std::initializer_list<std::string_view> delimiters) {
  const auto length = static_cast<int32_t>(text.size());
  if (position > length) {
    if (found) found->clear();
    return {};
  }
  if (position < 1) position = 1;
  const auto from = static_cast<std::size_t>(position - 1);
  std::size_t best = std::string_view::npos;
  std::string_view winner;
  for (const std::string_view given : delimiters) {
    const std::string_view d = clip(given);
    if (d.empty()) continue;
    const std::size_t at = text.find(d, from);
    if (at != std::string_view::npos && (best == std::string_view::npos || at <= best)) {
      best = at;
      winner = d;
    }
  }
  std::string_view token;
  if (best != std::string_view::npos) {
    token = text.substr(from, best - from);
    position = static_cast<int32_t>(best + winner.size()) + 1;
    if (found) *found = std::string(winner);
  } else {
    const std::string_view rest = clip(text);
    token = from < rest.size() ? rest.substr(from) : std::string_view{};
    position = length + 1;
    if (found) found->clear();
  }
  if (token.empty()) return {};
  const std::string_view trimmed = trim(token);
  const auto max = static_cast<std::size_t>(std::max(maximum, 0));
  if (maximum == 0 || token.size() <= max || trimmed.size() <= max) return std::string(trimmed);
  if (found) *found = "**OVERFLOW**";
  return "**OVERFLOW**";
}

std::string GXENQUOTE(std::string_view text, bool bare, int32_t width) {
  const auto [open, close] = exportQuotes();
  int32_t w = width <= 0 || width > static_cast<int32_t>(kEscapeBuffer) ? static_cast<int32_t>(kEscapeBuffer) : width;
  const bool quoted = !bare && open != ' ';
  if (quoted) w -= 2;
  if (w <= 0) return {};
  std::string out;
  encodeInto(out, text, static_cast<std::size_t>(w), open, close);
  if (out.empty()) return {};
  if (!quoted) return out;
  return std::string(1, open) + out + std::string(1, close);
}

std::string GXDEQUOTE(std::string_view text, std::optional<std::string_view> quote) {
  const std::string_view t = clip(text);
  if (t.empty()) return {};
  char q = '\'';
  bool undouble = false;
  if (quote && !clip(*quote).empty()) {
    q = (*quote)[0];
    undouble = true;
  } else if (t[0] == exportQuotes().first) {
    q = t[0];
  }
  std::size_t p = 0;  // 0-based
  if (t[0] == q) {
    undouble = true;
    p = 1;
  }
  const std::size_t len = t.size();
  std::string out;
  while (p + 1 < len) {
    const char c = t[p];
    if (c == '<' && t[p + 1] != '<') {
      const std::size_t g = t.find('>', p + 1);
      if (g != std::string_view::npos) {
        // The low eight bits of the number between the marks (0 for what is not a number).
        const double number = std::trunc(toNumber(t.substr(p + 1, g - p - 1)));
        const double low = std::isfinite(number) ? std::fmod(number, 256.0) : 0;
        out += static_cast<char>(static_cast<int>(low < 0 ? low + 256 : low));
        p = g + 1;
      } else {
        out += '<';
        ++p;
      }
    } else if (c == '<') {
      out += '<';
      p += 2;
    } else {
      out += c;
      p += (undouble && c == q && t[p + 1] == q) ? 2 : 1;
    }
  }
  if (p + 1 == len && !(t[p] == q && t[0] == q)) out += t[p];
  return out;
}

std::string GXENCODECONTROLCHARS(std::string_view text) {
  std::string out;
  encodeInto(out, text, kEscapeBuffer, ' ', ' ');
  return out;
}

uint8_t gxNextCSVField(std::string_view line, int32_t& position, int32_t& start, char* quote, int32_t& end,
                       std::string_view separator, std::string_view quotes) {
  const auto len = static_cast<int32_t>(clip(line).size());
  const char sep = separator.empty() ? ',' : separator[0];
  const auto at = [&](int32_t pos) { return pos >= 1 && pos <= static_cast<int32_t>(line.size()) ? line[pos - 1] : ' '; };
  const bool quoteGiven = quote != nullptr;

  start = position;
  if (start == 0 || start > len) {
    position = 0;
    return quoteGiven && *quote != ' ' ? 2 : 0;
  }
  char q = ' ';
  bool doubledStart = false;
  if (quoteGiven && *quote != ' ') {
    q = *quote;
  } else if (!clip(quotes).empty() && clip(quotes).find(at(start)) != std::string_view::npos) {
    q = at(start);
    ++start;
    if (start > len) {
      position = 0;
      if (quoteGiven) *quote = q;
      return quoteGiven ? 2 : 0;
    }
    doubledStart = start + 1 <= len && at(start) == q && at(start + 1) != q && at(start + 1) != sep;
  }
  if (quoteGiven) *quote = q;

  // The field's value: an empty field has its end before its start.
  const auto result = [&]() -> uint8_t {
    if (q != ' ') return 2;
    if (end < start) return 0;
    const std::string_view field = line.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(end - start + 1));
    if (clip(field).empty()) return 0;
    if (isNumeric(field) && toNumber(field) == 0) return 0;
    return 1;
  };

  if (q == ' ') {
    const std::size_t found = line.find(sep, static_cast<std::size_t>(start - 1));
    if (found == std::string_view::npos) {
      position = 0;
      end = len;
      return result();
    }
    end = static_cast<int32_t>(found) + 1;
    position = end + 1;
    --end;
    return result();
  }

  end = start - 1;
  while (true) {
    ++end;
    while (end <= len && at(end) != q) ++end;
    if (end > len) {
      position = 0;
      end = len;
      return result();
    }
    if (end == len) {
      position = 0;
      --end;
      q = ' ';
      return result();
    }
    if (at(end + 1) == q) {
      if (end + 4 <= len && at(end + 2) == sep && at(end + 3) == q && at(end + 4) != q) {
        position = end + 3;
        q = ' ';
        return result();
      }
      if (doubledStart && (end + 1 == len || at(end + 2) == sep)) {
        // The second quote of the pair closes the field.
        ++end;
        if (end == len) {
          position = 0;
        } else {
          position = end + 2;
        }
        --end;
        q = ' ';
        return result();
      }
      ++end;  // both quotes of the pair stay in the field
      continue;
    }
    if (at(end + 1) == sep) {
      position = end + 2;
      --end;
      q = ' ';
      return result();
    }
  }
}

std::string gxCSVFieldText(std::string_view line, int32_t start, int32_t end, char quote) {
  if (start < 1 || end < start || static_cast<std::size_t>(start) > line.size()) return {};
  const std::string_view field =
      line.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(end - start + 1));
  std::string text(field);
  if (quote != ' ') text = GXDEQUOTE(field, std::string_view(&quote, 1));
  else if (field.find('>') != std::string_view::npos) text = GXDEQUOTE(field, std::string_view{});
  return std::string(clip(clipLeading(text)));
}

}  // namespace corvane
