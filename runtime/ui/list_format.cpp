// List-format strings: columns with width, justification, modifiers, heading,
// picture and queue field, in groups; and the small display pictures lists use.
#include <cctype>
#include <cstdlib>
#include <fmt/format.h>

#include "runtime/ui/ui.h"

namespace corvane {
namespace {

bool isJustification(char c) { return c == 'L' || c == 'R' || c == 'C' || c == 'D'; }

class FormatReader {
 public:
  explicit FormatReader(std::string_view text) : text_(text) {}

  std::optional<ListFormat> read() {
    while (pos_ < text_.size()) {
      if (peek() == '[') {
        ++pos_;
        format_.groups.emplace_back();
        group_ = static_cast<int>(format_.groups.size());
        while (pos_ < text_.size() && peek() != ']')
          if (!column()) return std::nullopt;
        if (pos_ >= text_.size()) return std::nullopt;
        ++pos_;
        ListColumn groupItem;
        if (!modifiers(groupItem)) return std::nullopt;
        format_.groups.back().heading = groupItem.heading;
        group_ = 0;
        continue;
      }
      if (!column()) return std::nullopt;
    }
    return format_;
  }

 private:
  char peek() const { return text_[pos_]; }
  bool digit() const { return pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(peek())); }

  bool number(int& value) {
    if (!digit()) return false;
    value = 0;
    while (digit()) value = value * 10 + (text_[pos_++] - '0');
    return true;
  }
  bool until(char end, std::string& out) {
    const std::size_t close = text_.find(end, pos_);
    if (close == std::string_view::npos) return false;
    out = std::string(text_.substr(pos_, close - pos_));
    pos_ = close + 1;
    return true;
  }
  bool parenthesised() {
    std::string inside;
    return until(')', inside);
  }

  bool column() {
    ListColumn column;
    if (!number(column.width) || pos_ >= text_.size() || !isJustification(peek())) return false;
    column.justification = text_[pos_++];
    column.group = group_;
    fieldCount_ = 1;
    if (!modifiers(column)) return false;
    column.field = nextField_;
    nextField_ += fieldCount_ + (column.tree ? 1 : 0);
    format_.columns.push_back(std::move(column));
    return true;
  }

  bool modifiers(ListColumn& column) {
    while (pos_ < text_.size()) {
      const char c = peek();
      if (std::isdigit(static_cast<unsigned char>(c)) || c == '[' || c == ']') return true;
      ++pos_;
      switch (c) {
        case '(':
          if (!parenthesised()) return false;
          break;
        case '~':
          if (!until('~', column.heading)) return false;
          if (pos_ < text_.size() && isJustification(peek())) ++pos_;
          if (pos_ < text_.size() && peek() == '(') {
            ++pos_;
            if (!parenthesised()) return false;
          }
          break;
        case '@':
          if (!until('@', column.picture)) return false;
          break;
        case '#': {
          std::string field;
          if (!until('#', field) || field.empty()) return false;
          nextField_ = std::atoi(field.c_str());
          break;
        }
        case 'T':
          column.tree = true;
          if (pos_ < text_.size() && peek() == '(') {
            ++pos_;
            if (!parenthesised()) return false;
          }
          break;
        case 'S':
          if (pos_ >= text_.size() || peek() != '(') return false;
          ++pos_;
          if (!parenthesised()) return false;
          break;
        case '*': fieldCount_ = 5; break;
        case 'I': fieldCount_ = 2; break;
        case 'M': column.resizable = true; break;
        case '?': case '_': case '/': case '|': case 'F': case 'Y': case 'P': case 'Z': case 'E': case 'Q':
          break;
        default:
          return false;
      }
    }
    return true;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  ListFormat format_;
  int group_ = 0;
  int nextField_ = 1;
  int fieldCount_ = 1;
};

}  // namespace

std::optional<ListFormat> parseListFormat(std::string_view format) { return FormatReader(format).read(); }

}  // namespace corvane
