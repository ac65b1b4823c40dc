// Waiting with a time limit: an event loop on the thread's current window, or on
// a waiting window of its own, that ends on a signal from another thread or at
// the limit, and shows what it waits for once it has lasted the unhide delay.
#include "modules/zt/waiting.h"

#include <chrono>
#include <fmt/format.h>
#include <vector>

#include "modules/zd/zd.h"
#include "modules/zt/glob.h"
#include "modules/zt/zt_state.h"
#include "modules/zx/glob.h"
#include "modules/zx/zx.h"

namespace corvane {

using namespace zt_detail;

namespace {

constexpr int32_t kQuietTimer = 100;  // ticks between wake-ups once the text shows
constexpr std::size_t kTextSize = 64;

using Clock = std::chrono::steady_clock;

int64_t elapsedTicks(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start) / kTick;
}

std::string firstWord(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return std::string(text.substr(0, text.find(' ')));
}

// Shows what the wait is for: in the window's title, and in its text line when
// it has one.
void showText(Window& window, std::string_view reason) {
  const std::string name = ZTTHREADNAME(0);
  std::string line = "Waiting...";
  std::string title = fmt::format("Waiting [{}]", name);
  if (!clip(reason).empty()) {
    line = fixedText(fmt::format("Waiting for {}", reason), kTextSize);
    const std::string word = firstWord(reason);
    title = upper(word) == "DELAYING:" ? fmt::format("{} [{}] for {}", word, name, clip(reason))
                                       : fmt::format("Waiting [{}] for {}", name, clip(reason));
  }
  window.title = title;
  if (const int text = window.number("?Text"); text != 0) window.control(text).text = line;
}

struct WaitResult {
  int32_t signaller = 0;
  std::vector<Event> kept;  // events taken during the wait, for the thread's own loop
};

WaitResult waitLoop(Window& window, int32_t limit, std::string_view reason, bool ownWindow) {
  const std::string savedTitle = window.title;
  const int32_t savedTimer = window.timer();
  const bool wasHidden = window.hidden;
  const Clock::time_point start = Clock::now();
  const int32_t delay = zt_glob.ztWaitUnhideDelay;
  bool shown = false;
  if (limit != 0) {
    window.setTimer(delay != 0 && delay < limit ? delay : limit);
  } else if (delay != 0) {
    window.setTimer(delay);
  } else {
    window.setTimer(kQuietTimer);
    showText(window, reason);
    shown = true;
  }
  WaitResult result;
  const int32_t self = threadNumber();
  while (const std::optional<Event> next = window.nextEvent()) {
    if (!ZTTHREADACCEPT("ztWait")) {
      window.defaultAction(*next);
      continue;
    }
    const bool ownTimer = next->code == event::kTimer && next->window == window.id();
    if (ownWindow && next->code == event::kOpenWindow && next->window == window.id()) continue;
    const bool closeRequest = next->code == event::kCloseWindow || next->code == event::kCloseDown;
    if (!closeRequest) result.signaller = ZTISSIGNAL();
    if (result.signaller != 0 && result.signaller != self) break;
    // Nothing else is lost: close requests (a waiting window cannot be closed),
    // clicks and other events go back to the thread's loop afterwards.
    if (!ownTimer) result.kept.push_back(*next);
    const int64_t elapsed = elapsedTicks(start);
    if (limit != 0 && elapsed >= limit) break;
    if (ownTimer && !shown && elapsed >= delay) {
      showText(window, reason);
      shown = true;
      const int32_t rest = limit != 0 ? limit - delay : kQuietTimer;
      window.setTimer(rest);
      window.hidden = false;
      ZDLOGTRACE("ztWait", fmt::format("Unhiding. Timelimit now:{}", rest));
    }
  }
  window.hidden = wasHidden;
  window.setTimer(savedTimer);
  window.title = savedTitle;
  window.publish();
  return result;
}

void postAgain(const std::vector<Event>& events) {
  for (auto event = events.rbegin(); event != events.rend(); ++event) postEventFront(*event);
}

}  // namespace

int32_t ZTWAIT(int32_t limit, std::string_view reason, bool ownWindow) {
  ZDLOGENTRY("ztWait");
  Window* current = topWindow();
  WaitResult result;
  if (zx_glob.ZXFRAMERUNNING && !ownWindow && current) {
    result = waitLoop(*current, limit, reason, false);
  } else {
    Window wait("Waiting [ThreadName]", "wait");
    wait.icon = "running.ico";
    wait.helpKeyword = "~ztWait";
    wait.add(ControlKind::String, "?Text");
    ++zt_glob.ZTWAITDEPTH;
    const int32_t lock = ZTLOCK2ME(1, 0);
    wait.hidden = true;  // it starts hidden
    ZTOPENTHIS(wait);
    ZTHIDETHIS(wait);
    result = waitLoop(wait, limit, reason, true);
    ZTUNLOCK(lock);
    ZTCLOSETHIS(wait);
    --zt_glob.ZTWAITDEPTH;
  }
  postAgain(result.kept);
  ZDLOGEXIT("ztWait");
  return result.signaller;
}

}  // namespace corvane
