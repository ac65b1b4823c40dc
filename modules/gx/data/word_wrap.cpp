// Word wrapping.
#include "modules/gx/data/word_wrap.h"

#include <algorithm>

#include "runtime/core/text.h"

namespace corvane {
namespace {

constexpr std::size_t kOutputLength = 4096;
constexpr std::size_t kWrapAtLimit = 2048;
constexpr std::string_view kTextLost = "\r\n**TEXTLOST**";  // written at positions 4082 to 4095

bool isBreak(char c) { return c == '\0' || c == '\n' || c == '\r' || c == ',' || c == ';' || c == ' '; }
// Breaks that end a segment without belonging to it (fixed-width layout only).
bool isDropped(char c) { return c == '\0' || c == '\n' || c == '\r' || c == ' '; }

// The layout shared by both operations. With Output set it writes the lines;
// without it, it counts lines for GXWRAPSAT.
class Layout {
 public:
  Layout(std::string_view text, std::size_t width, bool lineBreaks, std::string* output, std::size_t lines)
      : text_(text), width_(width), lineBreaks_(lineBreaks), output_(output), lines_(lines) {}

  // Lays the text out; answers the cut position for GXWRAPSAT (0 when all fits).
  std::size_t run() {
    const std::size_t n = clip(text_).size();
    std::size_t segment = 0;  // 0-based start of the current segment
    for (std::size_t p = 0; p < n && !done_; ++p) {
      const char c = text_[p];
      if (!isBreak(c)) continue;
      const bool dropped = !lineBreaks_ && isDropped(c);
      place(segment, (dropped ? p : p + 1) - segment);
      if (done_) break;
      // A line feed ends the line after the segment: a cut there keeps the segment.
      if (!lineBreaks_ && c == '\n') newLine(p + 1);
      else if (lineBreaks_ && (c == '\r' || c == '\n')) {
        lineStart_ = position();
        column_ = 0;
      }
      segment = p + 1;
    }
    if (!done_ && segment < n) place(segment, n - segment);
    return cut_;
  }

 private:
  std::size_t position() const { return lineStart_ + column_; }

  void place(std::size_t start, std::size_t n) {
    while (n > 0 && !done_) {
      if (!output_ && finished_ * width_ + column_ + n >= kWrapAtLimit) {
        done_ = true;  // too long to lay out: all of it counts as fitting
        return;
      }
      if (column_ >= width_) {
        if (!newLine(start)) return;
      } else if (!lineBreaks_ && column_ > 0) {
        write(" ");
        if (done_) return;
      }
      if (n > width_) {
        const std::size_t fit = width_ > column_ ? width_ - column_ : 0;
        write(text_.substr(start, fit));
        start += fit;
        n -= fit;
        if (fit == 0 && !newLine(start)) return;
        continue;
      }
      if (column_ + n > width_ && !newLine(start)) return;
      write(text_.substr(start, n));
      return;
    }
  }

  // Starts a new line; false when the layout ended there.
  bool newLine(std::size_t segmentStart) {
    if (!output_) {
      ++finished_;
      if (finished_ >= lines_) {
        // The cut: the segment start moved back over blanks and control characters.
        std::size_t at = segmentStart;
        while (at > 0 && static_cast<unsigned char>(text_[at - 1]) <= 32) --at;
        cut_ = at + 1;
        done_ = true;
        return false;
      }
    }
    if (!lineBreaks_) {
      lineStart_ += width_;
    } else if (position() + 2 <= kOutputLength) {
      write("\r\n");
      if (done_) return false;
      lineStart_ = position();
    } else {
      lineStart_ = position();  // no room for a line break: the line goes on
    }
    column_ = 0;
    return true;
  }

  void write(std::string_view piece) {
    if (output_) {
      const std::size_t at = position();
      if (at + piece.size() > kOutputLength) {
        // Keep what fits, then mark the loss at the end of the output.
        if (at < kOutputLength) output_->replace(at, kOutputLength - at, piece.substr(0, kOutputLength - at));
        output_->replace(kOutputLength - 1 - kTextLost.size(), kTextLost.size(), kTextLost);
        (*output_)[kOutputLength - 1] = ' ';  // the text ends with the mark
        done_ = true;
        return;
      }
      output_->replace(at, piece.size(), piece);
    }
    column_ += piece.size();
  }

  std::string_view text_;
  std::size_t width_;
  bool lineBreaks_;
  std::string* output_;
  std::size_t lines_;
  std::size_t lineStart_ = 0;
  std::size_t column_ = 0;
  std::size_t finished_ = 0;
  std::size_t cut_ = 0;
  bool done_ = false;
};

}  // namespace

std::string GXWORDWRAP(std::string_view text, int16_t width) {
  if (width == 0) return {};
  std::string output(kOutputLength, ' ');
  const bool lineBreaks = width < 0;
  Layout(text, static_cast<std::size_t>(lineBreaks ? -width : width), lineBreaks, &output, 0).run();
  return std::string(clip(output));
}

int16_t GXWRAPSAT(std::string_view text, int16_t width, int16_t lines) {
  if (width < 1) return static_cast<int16_t>(width + 1);
  const std::size_t cut = Layout(text, static_cast<std::size_t>(width), false, nullptr,
                                 static_cast<std::size_t>(std::max<int16_t>(lines, 1)))
                              .run();
  return cut == 0 ? static_cast<int16_t>(width + 1) : static_cast<int16_t>(cut);
}

}  // namespace corvane
