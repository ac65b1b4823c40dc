// The sounds-like key.
#include "modules/gx/data/sounds_like.h"

#include <algorithm>
#include <array>
#include <vector>

#include "runtime/core/text.h"

namespace corvane {
namespace {

constexpr std::size_t kWorkingLength = 128;
constexpr std::size_t kKeyLength = 32;
constexpr std::size_t kCodePerWord = 4;

constexpr std::array<std::string_view, 9> kStopWords = {"A", "AN", "AND", "AT", "IT", "OF", "OFF", "ON", "TO"};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The code character of a letter or a digit 1 to 9.
char codeOf(char c) {
  if (c >= '1' && c <= '9') return static_cast<char>('A' + (c - '1'));
  switch (c) {
    case 'B': case 'F': case 'P': case 'V': return '1';
    case 'C': case 'G': case 'J': case 'K': case 'Q': case 'S': case 'X': case 'Z': return '2';
    case 'D': case 'T': return '3';
    case 'L': return '4';
    case 'M': case 'N': return '5';
    case 'R': return '6';
    default: return '7';  // A E H I O U W Y
  }
}

// The working text, one character with a mark: set on the "F" that stood for "TH".
struct Working {
  std::string text;
  std::vector<bool> fromTH;

  void insertBlank(std::size_t at) {
    text.insert(at, 1, ' ');
    fromTH.insert(fromTH.begin() + static_cast<std::ptrdiff_t>(at), false);
  }
  void replace(std::size_t at, std::size_t length, char with, bool mark) {
    text.replace(at, length, 1, with);
    fromTH.erase(fromTH.begin() + static_cast<std::ptrdiff_t>(at), fromTH.begin() + static_cast<std::ptrdiff_t>(at + length));
    fromTH.insert(fromTH.begin() + static_cast<std::ptrdiff_t>(at), mark);
  }
};

}  // namespace

std::string GXSOUNDSLIKE(std::string_view text) {
  const std::string blank(kKeyLength, ' ');
  Working w{upper(padTo(text, kWorkingLength)), std::vector<bool>(kWorkingLength, false)};
  if (clip(w.text).empty()) return blank;

  // Numbers apart from letters: a blank after each digit followed by a
  // non-digit, then before each digit that follows a non-digit.
  const auto split = [&](bool digitFirst) {
    for (std::size_t i = 0; i + 1 < w.text.size(); ++i) {
      const char a = w.text[i];
      const char b = w.text[i + 1];
      const bool aDigit = isDigit(a);
      const bool bDigit = isDigit(b);
      const bool at = digitFirst ? (aDigit && b != ' ' && !bDigit) : (a != ' ' && !aDigit && bDigit);
      if (at) w.insertBlank(i + 1);
    }
  };
  split(true);
  split(false);
  w.text.resize(kWorkingLength);
  w.fromTH.resize(kWorkingLength);

  // The replacement rules, the first that applies each time, until none does.
  static constexpr std::array<std::pair<std::string_view, char>, 6> kRules = {
      {{"TH", 'F'}, {"-", ' '}, {":", ' '}, {";", ' '}, {",", ' '}, {"PH", 'F'}}};
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t r = 0; r < kRules.size() && !changed; ++r) {
      const std::size_t at = w.text.find(kRules[r].first);
      if (at == std::string::npos) continue;
      w.replace(at, kRules[r].first.size(), kRules[r].second, r == 0);
      changed = true;
    }
  }
  if (clip(w.text).empty()) return blank;

  // Words: letters and the digits 1 to 9, without the stop words and THE.
  std::vector<std::string> codes;
  for (std::size_t i = 0; i < w.text.size();) {
    while (i < w.text.size() && w.text[i] == ' ') ++i;
    std::string word;
    bool firstFromTH = false;
    for (; i < w.text.size() && w.text[i] != ' '; ++i) {
      const char c = w.text[i];
      if ((c >= 'A' && c <= 'Z') || (c >= '1' && c <= '9')) {
        if (word.empty()) firstFromTH = w.fromTH[i];
        word += c;
      }
    }
    if (word.empty()) continue;
    if (std::find(kStopWords.begin(), kStopWords.end(), word) != kStopWords.end()) continue;
    if (word == "FE" && firstFromTH) continue;
    std::string code;
    for (const char c : word) {
      const char k = codeOf(c);
      if (code.empty() || code.back() != k) code += k;
    }
    codes.push_back(std::move(code));
  }
  std::stable_sort(codes.begin(), codes.end());

  std::string key;
  for (const std::string& code : codes) {
    if (key.size() >= kKeyLength) break;
    key += code.substr(0, kCodePerWord);
  }
  return padTo(key, kKeyLength);
}

}  // namespace corvane
