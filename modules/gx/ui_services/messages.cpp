// The message window, its layout and event loop, the questions built on it, and
// the error frames with their inhibit switch.
#include "modules/gx/ui_services/messages.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "modules/as/as.h"
#include "modules/as/glob.h"
#include "modules/gx/data/dates.h"
#include "modules/gx/glob.h"
#include "modules/gx/gx.h"
#include "modules/gx/ui_services/child_windows.h"
#include "modules/gx/ui_services/errors.h"
#include "modules/gx/ui_services/monitor.h"
#include "modules/gx/ui_services/monitor_log.h"
#include "modules/tr/tr.h"
#include "modules/zb/zb.h"
#include "modules/zd/zd.h"
#include "modules/zf/zf.h"
#include "modules/zt/glob.h"
#include "modules/zt/zt.h"
#include "modules/zx/glob.h"
#include "modules/zx/zx.h"
#include "runtime/core/calendar.h"
#include "runtime/core/text.h"
#include "runtime/ui/ui.h"

namespace corvane {
namespace {

// Layout, in dialog units.
constexpr std::size_t kBufferSize = 3072;
constexpr int kShownLines = 32;
constexpr std::size_t kLineSize = 96;
constexpr int kMeasureChars = 52;  // what the 208-unit text control holds, at 4 units an average character
constexpr int32_t kLineHeight = 8;
constexpr int32_t kTextX = 36;
constexpr int32_t kTextWidth = 208;
constexpr int32_t kWindowWidth = 254;
constexpr int32_t kCentreX = 187;  // where the resource puts the window's centre
constexpr int32_t kCentreY = 160;
constexpr int32_t kButtonWidth = 32;
constexpr int32_t kButtonHeight = 11;
constexpr int32_t kFrameListHeight = 48;
constexpr int32_t kSecondTicks = 100;

// Process-wide counts, changed under numbered lock 1.
struct Counts {
  int32_t open = 0;
  std::array<int32_t, kMaxThreads> perThread{};
  int32_t modal = 0;
  bool inhibit = false;  // shared by all threads
};

Counts& counts() {
  static Counts state;
  return state;
}

// This thread's error frames, the innermost last.
struct ErrorFrames {
  std::vector<std::string> contexts;
};

bool isOkType(int16_t buttons) { return buttons != kButtonsYesNo && buttons != kButtonsYesNoCancel; }

// The text as lines of the window: a bare line feed breaks a line as a carriage
// return and line feed do, and each line wraps at the width of the text control.
std::vector<std::string> measuredLines(std::string_view text) {
  std::string buffer;
  for (std::size_t at = 0; at < text.size() && buffer.size() < kBufferSize; ++at) {
    if (text[at] == '\n' && (at == 0 || text[at - 1] != '\r')) buffer += '\r';
    buffer += text[at];
  }
  if (buffer.size() > kBufferSize) buffer.resize(utf8Cut(buffer, kBufferSize).size());
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = std::min(buffer.find("\r\n", start), buffer.size());
    std::string_view line = std::string_view(buffer).substr(start, end - start);
    do {
      std::string_view chunk = utf8Cut(line, kMeasureChars);
      if (chunk.size() < line.size()) {
        const std::size_t blank = chunk.rfind(' ');
        if (blank != std::string_view::npos && blank > 0) chunk = chunk.substr(0, blank + 1);
      }
      lines.emplace_back(clip(utf8Cut(chunk, kLineSize)));
      line.remove_prefix(chunk.size());
    } while (!line.empty());
    if (end >= buffer.size()) break;
    start = end + 2;
  }
  // A closing line break ends the last line; it opens no empty one.
  if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  return lines;
}

// The seconds left, counted up, so that the line reads 1 during the last second
// and the window closes as it would read 0.
std::string closingLine(int64_t ticksLeft) {
  return fmt::format("This dialog will close in {} seconds.", (ticksLeft + kSecondTicks - 1) / kSecondTicks);
}

struct Button {
  std::string_view text;
  double x;
  int16_t code;  // what gxShowMessage answers for it
};

std::vector<Button> buttonsOf(int16_t buttons, bool framed) {
  if (buttons == kButtonsYesNo) return {{"&Yes", 87.5, kButtonYes}, {"&No", 134.5, kButtonNo}};
  if (buttons == kButtonsYesNoCancel)
    return {{"&Yes", 64, kButtonYes}, {"&No", 111, kButtonNo}, {"&Cancel", 158, kButtonCancel}};
  if (framed) return {{"&Ok", 87.5, kButtonYes}, {"&Inhibit", 134.5, kButtonNo}};
  return {{"&Ok", 111, kButtonYes}};
}

void place(Control& control, int32_t x, int32_t y, int32_t width, int32_t height) {
  control.x = x;
  control.y = y;
  control.width = width;
  control.height = height;
}

std::string titled(std::string_view kind, std::optional<std::string_view> title, std::string_view text) {
  if (!title || clip(*title).empty()) return fmt::format("{}{}", kind, text);
  return fmt::format("{}{}:{}", kind, clip(*title), text);
}

// The message window, laid out for one message.
class MessageWindow {
 public:
  MessageWindow(std::string_view text, std::string_view title, MessageIcon icon, int16_t buttons,
                int16_t defaultButton, int32_t autoCloseSeconds, const std::vector<std::string>& frames)
      : window_(fmt::format("[{}] {}", clip(ZTTHREADNAME(0)), title), "message"),
        autoClose_(autoCloseSeconds),
        okType_(isOkType(buttons)) {
    window_.helpKeyword = "~gxShowMessage";
    window_.icon = icon == MessageIcon::Question ? "ICON:Question" : "ICON:Exclamation";
    gpf_ = window_.add(ControlKind::Button, "?GPFNow", "&GPF Now!");
    window_.control(gpf_).tooltip = "Invoke the debugger";
    window_.control(gpf_).hidden = !ZBISBOOTABLE();
    const int iconControl = window_.add(ControlKind::Image, "?Icon", window_.icon);
    autoCloseLine_ = window_.add(ControlKind::String, "?AutoClose");
    const std::vector<Button> shown = buttonsOf(buttons, !frames.empty() && okType_);
    for (std::size_t i = 0; i < 3; ++i) {
      const int number = window_.add(ControlKind::Button, fmt::format("?Button{}", i + 1));
      if (i < shown.size()) {
        window_.control(number).text = std::string(shown[i].text);
        window_.buttons.emplace_back(shown[i].text);
        buttons_.push_back({number, shown[i].code});
      } else {
        window_.control(number).hidden = true;
      }
    }
    inhibitShown_ = okType_ && !frames.empty();
    if (inhibitShown_)
      window_.control(buttons_.back().control).tooltip = "Press this to inhibit further error messages in this context";
    const int list = window_.add(ControlKind::List, "?Contexts");
    const int measure = window_.add(ControlKind::TextBox, "?Text", std::string(text));
    window_.control(measure).hidden = true;
    place(window_.control(measure), kTextX, kLineHeight, kTextWidth, 256);
    const std::vector<std::string> lines = measuredLines(text);
    int32_t height = kLineHeight * static_cast<int32_t>(lines.size());
    for (int line = 1; line <= kShownLines; ++line) {
      const int number = window_.add(ControlKind::String, fmt::format("?Line{}", line));
      Control& control = window_.control(number);
      place(control, kTextX, kLineHeight * line, kTextWidth, kLineHeight);
      if (line <= static_cast<int>(lines.size()))
        control.text = lines[line - 1];
      else
        control.hidden = true;
    }
    window_.setTimer(kSecondTicks);
    Control& closing = window_.control(autoCloseLine_);
    if (autoClose_ > 0) {
      startClock_ = clockNow();
      place(closing, kTextX, height + 18, kTextWidth, kLineHeight);
      closing.text = closingLine(static_cast<int64_t>(autoClose_) * kSecondTicks);
      height += 18;
    } else {
      closing.hidden = true;
    }
    window_.width = kWindowWidth;
    window_.height = height + 37;
    window_.x = kCentreX - kWindowWidth / 2;
    window_.y = kCentreY - window_.height / 2;
    place(window_.control(iconControl), 10, (height - 16) / 2 + 8, 16, 16);
    for (std::size_t i = 0; i < buttons_.size(); ++i)
      place(window_.control(buttons_[i].control), static_cast<int32_t>(std::lround(shown[i].x)), height + 18,
            kButtonWidth, kButtonHeight);
    Control& contexts = window_.control(list);
    if (!frames.empty()) {
      for (const std::string& context : frames) frameRows_.rows.push_back({context});
      contexts.from = &frameRows_;
      contexts.format = "1020L~Context~C@s255@";
      contexts.selected = static_cast<int>(frames.size());
      place(contexts, 4, window_.height, 246, kFrameListHeight);
      window_.y -= 28;
      window_.height += 56;
    } else {
      contexts.hidden = true;
    }
    window_.y = std::max(window_.y, 0);  // a long text grows the window down from the top
    if (const ButtonControl* chosen = defaultOf(defaultButton)) window_.select(chosen->control);
  }

  Window& window() { return window_; }

  // Runs the window until a button, the time limit or an allowed close ends it.
  int16_t run(bool shuttingDownBefore) {
    int16_t result = 0;
    bool pressed = false;
    // A close that is refused is cycled; an allowed one ends the loop.
    while (window_.accept()) {
      const Event& event = window_.event();
      switch (event.code) {
        case event::kAccepted:
          if (event.control == gpf_) {
            ZDASKGPF(0);
            if (!buttons_.empty()) window_.select(buttons_.front().control);
            break;
          }
          for (const ButtonControl& button : buttons_) {
            if (button.control != event.control) continue;
            result = button.code;
            if (inhibitShown_ && button.code == kButtonNo) counts().inhibit = true;
            ASAUDITLOG();
            pressed = true;
            window_.breakLoop();
          }
          break;
        case event::kCloseWindow:
          if (!(pressed || timedOut_ || okType_ || (zx_glob.ZXSHUTTINGDOWN && !shuttingDownBefore))) window_.cycle();
          break;
        case event::kCloseDown:
          if (!(pressed || timedOut_ || okType_)) window_.cycle();
          break;
        case event::kGainFocus:
          zt_glob.ZTACTIVETHREAD = threadNumber();
          break;
        case event::kTimer:
          if (autoClose_ > 0) tick();
          break;
        default:
          break;
      }
    }
    return timedOut_ ? 0 : result;
  }

 private:
  struct ButtonControl {
    int control;
    int16_t code;
  };

  const ButtonControl* defaultOf(int16_t code) const {
    const auto first = [&](int16_t wanted) -> const ButtonControl* {
      for (const ButtonControl& button : buttons_)
        if (button.code == wanted) return &button;
      return nullptr;
    };
    if (code == kButtonOk || code == kButtonYes) return first(kButtonYes);
    if (code == kButtonNo) return first(kButtonNo);
    if (code == kButtonCancel) return first(kButtonCancel);
    return nullptr;
  }

  void tick() {
    const int64_t left = static_cast<int64_t>(autoClose_) * kSecondTicks - GXELAPSEDTICKS(startClock_);
    if (left > 0) {
      window_.control(autoCloseLine_).text = closingLine(left);
      window_.publish();
      return;
    }
    timedOut_ = true;
    window_.breakLoop();
  }

  Window window_;
  int32_t autoClose_;
  bool okType_;
  bool inhibitShown_ = false;
  bool timedOut_ = false;
  int32_t startClock_ = 0;
  int gpf_ = 0;
  int autoCloseLine_ = 0;
  std::vector<ButtonControl> buttons_;
  ListQueue frameRows_;
};

}  // namespace

void gxFlushThreadStarts() {
  // A thread that has not yet reported its own start would wait for itself.
  if (zx_glob.ZXFRAMERUNNING && threadBlock<ZtThred>().ztStartReported) ZTFLUSH();
}

namespace {

void countOpen(int32_t thread, int32_t by) {
  ZTCSWAIT(1, true);
  counts().open += by;
  if (thread >= 1 && thread <= kMaxThreads) counts().perThread[thread - 1] += by;
  ZTCSRELEASE(1, true);
}

}  // namespace

int16_t gxShowMessage(std::string_view text, std::string_view title, MessageIcon icon, int16_t buttons,
                      int16_t defaultButton, int32_t autoCloseSeconds) {
  const bool shuttingDownBefore = zx_glob.ZXSHUTTINGDOWN != 0;
  const bool okType = isOkType(buttons);
  ZDLOGTRACE("gxShowMessage", text);
  if (trStoreTransactionOpen()) {
    // The store transaction holds the data set for every station: nobody is
    // asked, the default answers, and the station's log keeps the message.
    fmt::print(stderr, "[{}] {}: {} (answered by default inside a transaction)\n", clip(ZTTHREADNAME(0)), title,
               text);
    return defaultButton == kButtonOk ? kButtonYes : defaultButton;
  }
  // The thread's own window is brought up to date first; the monitor window,
  // when it runs here, steps aside meanwhile.
  if (topWindow()) {
    const bool monitor = GXMONITORACTIVE(false);
    if (monitor) GXMONITORSUSPEND();
    if (Window* own = topWindow()) own->publish();
    if (monitor) GXMONITORRESUME();
  }
  const uint8_t frameState = ZXHIDEFRAME(0);
  const bool frameAway = frameState == 2 || frameState == 3;
  if (frameAway) {
    if (autoCloseSeconds == 0) autoCloseSeconds = as_glob.asRespondTicks;
    ZXHIDEFRAME(1);
  }
  const uint8_t monitorFrame = gxMonitorDisplayNow();
  if ((monitorFrame == 2 || monitorFrame == 3) && autoCloseSeconds == 0) autoCloseSeconds = as_glob.asRespondTicks;
  gxFlushThreadStarts();
  if (autoCloseSeconds == 0 &&
      ((okType && !zx_glob.ZXFRAMERUNNING) || TRACTIVE() || ASISAGENT() || zx_glob.ZXSHUTTINGDOWN))
    autoCloseSeconds = as_glob.asRespondTicks;
  if (okType && counts().inhibit) return 0;

  const int32_t thread = threadNumber();
  ZTCSWAIT(1, true);
  const bool child = !gx_glob.gxMessageAlwaysModal && GXCANOPENMDI(true);
  if (!child) {
    ++counts().modal;
    GXDISABLEOPENMDI();
  }
  ZTCSRELEASE(1, true);
  countOpen(thread, 1);

  const std::vector<std::string> frames = threadBlock<ErrorFrames>().contexts;
  MessageWindow message(text, title, icon, buttons, defaultButton, autoCloseSeconds, frames);
  message.window().mdiChild = child;
  const int32_t lock = ZTLOCK2ME(1, 0);
  ZTOPENTHIS(message.window());
  const int16_t busy = GXCURSORNORMAL();
  if (okType && zx_glob.ZXFRAMERUNNING && GXMONITORACTIVE(false)) GXMONITORPAUSE(1);
  int16_t result = 0;
  if (screenAttached()) {
    result = message.run(shuttingDownBefore);
  } else {
    // Nobody can answer: the window has been shown (and published) and closes
    // at once, as it would at the end of its time; the station's log keeps it.
    fmt::print(stderr, "{}: {}\n", message.window().title, text);
  }
  ZTCLOSETHIS(message.window());
  ZTUNLOCK(lock);
  GXCURSORREVERT(busy);
  if (!child) {
    ZTCSWAIT(1, true);
    --counts().modal;
    ZTCSRELEASE(1, true);
    GXENABLEOPENMDI();
  }
  countOpen(thread, -1);
  if (frameAway) ZXHIDEFRAME(frameState);
  ZFRESUME();
  return result;
}

int32_t gxModalMessageCount() { return counts().modal; }

void GXMESSAGE(std::string_view text, std::string_view title, int32_t autoCloseSeconds) {
  const std::string_view shownTitle = clip(title).empty() ? std::string_view("Attention!") : title;
  gxShowMessage(text, shownTitle, MessageIcon::Exclamation, kButtonsOk, kButtonOk, autoCloseSeconds);
  gxMonitorLogPlain(titled("MESSAGE:", clip(title).empty() ? std::nullopt : std::optional(title), text));
}

bool GXCONFIRM(std::string_view text, std::optional<std::string_view> title, int32_t autoCloseSeconds) {
  const bool yes = gxShowMessage(text, title.value_or("Confirm"), MessageIcon::Question, kButtonsYesNo, kButtonNo,
                                 autoCloseSeconds) == kButtonYes;
  gxMonitorLogPlain(titled(yes ? "CONFIRMED:" : "DENIED:", title, text));
  return yes;
}

uint8_t GXCONFIRMCANCEL(std::string_view text, std::optional<std::string_view> title, int32_t autoCloseSeconds) {
  const int16_t pressed = gxShowMessage(text, title.value_or("Cancel"), MessageIcon::Question, kButtonsYesNoCancel,
                                        kButtonCancel, autoCloseSeconds);
  const uint8_t answer = pressed == kButtonYes ? 1 : pressed == kButtonNo ? 2 : 3;
  constexpr std::string_view kLogKinds[] = {"CONFIRMED:", "DENIED:", "CANCELLED:"};
  gxMonitorLogPlain(titled(kLogKinds[answer - 1], title, text));
  return answer;
}

bool GXMESSAGEACTIVE(bool anyThread) {
  if (counts().open <= 0) return false;
  if (anyThread) return true;
  const int32_t thread = threadNumber();
  return thread >= 1 && thread <= kMaxThreads && counts().perThread[thread - 1] > 0;
}

void GXBEGINERRORFRAME(std::string_view context) {
  std::vector<std::string>& contexts = threadBlock<ErrorFrames>().contexts;
  if (contexts.empty()) counts().inhibit = false;
  contexts.emplace_back(clip(utf8Cut(context, 256)));
}

void GXENDERRORFRAME() {
  std::vector<std::string>& contexts = threadBlock<ErrorFrames>().contexts;
  if (contexts.empty()) {
    GXDISPLAYERROR(0, "gxEndErrorFrame: Called out of context", kErrorInternal);
    return;
  }
  contexts.pop_back();
  if (contexts.empty()) counts().inhibit = false;
}

}  // namespace corvane
