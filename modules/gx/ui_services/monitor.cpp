// The progress monitor: its state, levels and waiting threads, its two windows,
// the pause question, and the monitor stack.
#include "modules/gx/ui_services/monitor.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "modules/as/as.h"
#include "modules/as/glob.h"
#include "modules/gx/data/dates.h"
#include "modules/gx/glob.h"
#include "modules/gx/gx.h"
#include "modules/gx/ui_services/child_windows.h"
#include "modules/gx/ui_services/errors.h"
#include "modules/gx/ui_services/messages.h"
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
#include "runtime/core/picture.h"
#include "runtime/core/text.h"
#include "runtime/ui/ui.h"

namespace corvane {
namespace {

constexpr std::string_view kStopped = "[MONITOR STOPPED]";
constexpr std::string_view kNoTitle = "Operation in progress";
constexpr std::string_view kPauseButton = "Click here to pause or cancel the operation";
constexpr std::string_view kAskTwo =
    "Do you want to cancel this operation?\n\nPress YES to cancel\nPress NO to continue";
constexpr std::string_view kAskThree =
    "Do you want to cancel this operation?\n\nPress YES to cancel\nPress NO to view messages\nPress CANCEL to "
    "continue";
constexpr std::size_t kTitleSize = 64;
constexpr std::size_t kStackTextSize = 256;
constexpr int kGlyphs = 12;
constexpr int32_t kPercent = kMonitorRange / 100;
constexpr std::chrono::milliseconds kClickWait{50};  // how long a display listens for the pause button

enum class State : uint8_t { Stopped = 1, Running = 2 };

// The unit that is saved when a level starts or the monitor is suspended.
struct Level {
  bool resumePending = false;
  int32_t depth = 0;
  std::string title;
  std::string message;
};

// One set for the process; changed by the owning thread, the owner, the state
// and the waiting list under numbered lock 1.
struct Monitor {
  bool initialised = false;
  State state = State::Stopped;
  int32_t owner = 0;
  Level current;
  std::vector<Level> saved;  // the levels' stack, the last entry on top
  std::string waitingTitle{kStopped};
  int32_t startClock = 0;
  int32_t lastDisplay = 0;
  uint8_t frameState = 0;
  bool cancel = false;
  bool pauseRequest = false;
  int32_t pauseSeconds = 0;
  int32_t skippedStarts = 0;
  int32_t deferredStops = 0;
  int32_t total = 0;
  int32_t progress = 0;
  int glyph = 0;
  bool openPending = false;
  bool nestedWanted = false;
  bool nestedOpen = false;
  std::unique_ptr<Window> window;
  bool windowModal = false;
  int32_t windowLock = 0;
  int32_t modalCount = 0;
  std::vector<int32_t> waiting;
  std::vector<MonitorStackEntry> stack;
  std::string lastRecorded;
  ListQueue stackRows;  // the stack as the nested window's list shows it
  std::string lastLogged;
};

Monitor& monitor() {
  static Monitor state;
  return state;
}

int32_t self() { return threadNumber(); }
bool ownedHere() { return monitor().state == State::Running && monitor().owner == self(); }
bool activeThread() { return zt_glob.ZTACTIVETHREAD == self(); }
bool frameAway(uint8_t frameState) { return frameState == 2 || frameState == 3; }

std::string cut(std::string_view text, std::size_t size) { return std::string(clip(utf8Cut(text, size))); }

std::string levelTitle(std::optional<std::string_view> title) {
  if (!title) return std::string(kNoTitle);
  return cut(fmt::format("{} in progress", clip(*title)), kTitleSize);
}

// The clock faces from one o'clock to twelve o'clock.
std::string clockFace(int position) {
  const char32_t code = 0x1F550 + static_cast<char32_t>(position - 1);
  std::string face(4, '\0');
  face[0] = static_cast<char>(0xF0 | (code >> 18));
  face[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
  face[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  face[3] = static_cast<char>(0x80 | (code & 0x3F));
  return face;
}

// ---- Saved levels
void gxMonitorPush() { monitor().saved.push_back(monitor().current); }

void gxMonitorPop() {
  Monitor& m = monitor();
  if (m.saved.empty()) {
    GXDISPLAYERROR(0, "gxMonitorPop: Get(gxMonitorQ,1)", kErrorInternal);
    return;
  }
  m.current = m.saved.back();
  m.saved.pop_back();
}

// ---- The monitor stack
void refreshStackRows() {
  Monitor& m = monitor();
  m.stackRows.rows.clear();
  for (const MonitorStackEntry& entry : m.stack)
    m.stackRows.rows.push_back({entry.GXMONITORMESSAGE, std::to_string(entry.GXMONITORTREELEVEL)});
}

void recordOnStack(std::string_view text, bool levelTitle) {
  Monitor& m = monitor();
  const std::string kept = cut(text, kStackTextSize);
  if (!levelTitle && (kept.empty() || kept == m.lastRecorded)) return;
  MonitorStackEntry entry{kept, 0, levelTitle};
  const int32_t depth = gx_glob.gxMonitorStackDepth;
  if (depth <= 0) {
    if (!levelTitle) {
      gxMonitorLogPlain(kept);
      return;
    }
  } else {
    while (static_cast<int32_t>(m.stack.size()) >= depth) m.stack.erase(m.stack.begin());
    entry.GXMONITORTREELEVEL = m.current.depth;
  }
  m.lastRecorded = kept;
  m.stack.push_back(std::move(entry));
  if (levelTitle)
    gxMonitorLogFoldOpen(kept);
  else
    gxMonitorLogPlain(kept);
  refreshStackRows();
}

void removeLevel() {
  Monitor& m = monitor();
  gxMonitorLogFoldClose();
  while (!m.stack.empty()) {
    const bool edge = m.stack.back().GXMONITORISEDGE;
    m.stack.pop_back();
    if (edge) break;
  }
  refreshStackRows();
}

void emptyStack() {
  Monitor& m = monitor();
  gxMonitorLogFoldClose();
  m.stack.clear();
  m.lastRecorded.clear();
  refreshStackRows();
}

// ---- Waiting threads
void releaseWaiting() {
  ZTCSWAIT(1, true);
  std::vector<int32_t> waiting;
  waiting.swap(monitor().waiting);
  ZTCSRELEASE(1, true);
  for (int32_t thread : waiting) ZTSIGNAL(thread);
}

// The owner and the state change hands under lock 1.
void takeOver() {
  ZTCSWAIT(1, true);
  monitor().owner = self();
  monitor().state = State::Running;
  ZTCSRELEASE(1, true);
}

// Stops the monitor on this thread and lets the waiting threads try for it.
void letGo() {
  ZTCSWAIT(1, true);
  monitor().state = State::Stopped;
  monitor().owner = 0;
  ZTCSRELEASE(1, true);
  releaseWaiting();
}

bool ownedElsewhere() {
  const Monitor& m = monitor();
  return m.state == State::Running && m.owner != 0 && m.owner != self();
}

bool gxMonitorWait(bool quiet) {
  if (ownedElsewhere() && (TRCOMMITTED(0) != 0 || trStoreTransactionOpen())) {
    // Waiting would hold the transaction while blocked.
    if (!quiet) GXDISPLAYERROR(0, "gxMonitorWait attempted while in a transaction!", kErrorRefused);
    return false;
  }
  Monitor& m = monitor();
  bool waited = false;
  ZTCSWAIT(1, true);
  while (ownedElsewhere()) {
    m.waiting.push_back(self());
    const std::string reason = fmt::format("{} #{}", clip(m.waitingTitle), m.owner);
    ZTCSRELEASE(1, true);
    const int32_t signaller = ZTWAIT(0, reason);
    ZTCSWAIT(1, true);
    std::erase(m.waiting, self());
    waited = true;
    if (signaller == 0) {
      ZTCSRELEASE(1, true);
      GXDISPLAYERROR(0, "gxMonitorWait abandonned", kErrorUserInterrupt);
      return false;
    }
  }
  ZTCSRELEASE(1, true);
  if (waited) ZFRESUME();
  return true;
}

// ---- The windows
void inconsistent(std::string_view text) {
  if (ZBISBOOTABLE()) ZDASKGPF(0);
  stopProgram(text);
}

std::unique_ptr<Window> makeWindow(bool nested) {
  auto window = std::make_unique<Window>(
      nested ? "Nested operation in progress..." : "Operation in progress...", "monitor");
  window->helpKeyword = nested ? "~gxMonitor2" : "~gxMonitor1";
  window->add(ControlKind::String, "?Glyph");
  window->add(ControlKind::String, "?Message");
  window->add(ControlKind::Button, "?Pause");
  if (nested) {
    const int list = window->add(ControlKind::List, "?Stack");
    window->control(list).from = &monitor().stackRows;
    window->control(list).format = "256LT@s255@";
    window->add(ControlKind::Progress, "?Progress");
  }
  return window;
}

void gxMonitorClose() {
  Monitor& m = monitor();
  if (!m.window) return;  // never opened: nothing to close
  if (topWindow() != m.window.get()) inconsistent("gxMonitorClose: Monitor window is not top open window!");
  ZTUNLOCK(m.windowLock);
  ZTCLOSETHIS(*m.window);
  m.window.reset();
  m.nestedOpen = false;
  ZFRESUME();
  if (m.windowModal) {
    m.modalCount = std::max(m.modalCount - 1, 0);
    GXENABLEOPENMDI();
  }
}

void openWindow(bool nested) {
  Monitor& m = monitor();
  if (Window* own = topWindow()) own->publish();
  ZTCSWAIT(1, true);
  m.windowModal = gx_glob.gxMonitorAlwaysModal || !GXCANOPENMDI(true);
  if (m.windowModal) {
    ++m.modalCount;
    GXDISABLEOPENMDI();
  }
  ZTCSRELEASE(1, true);
  m.window = makeWindow(nested);
  m.window->mdiChild = !m.windowModal;
  m.windowLock = ZTLOCK2ME(1, 0);
  ZTOPENTHIS(*m.window);
  m.window->control("?Pause").text = std::string(kPauseButton);
  m.openPending = false;
  m.nestedOpen = nested;
}

void gxMonitorFlush() {
  Monitor& m = monitor();
  if (m.current.depth > 1 && !m.nestedOpen && activeThread()) m.nestedWanted = true;
  if (m.openPending) {
    openWindow(m.nestedWanted);
  } else if (m.window && m.nestedWanted && !m.nestedOpen) {
    gxMonitorClose();
    openWindow(true);
  } else if (m.window && topWindow() != m.window.get()) {
    inconsistent("gxMonitorFlush: Monitor window is not top open window!");
  }
}

// What the window shows: the clock face, the message, the elapsed time in the
// title, the stack and the progress.
void showState(bool fromPause) {
  Monitor& m = monitor();
  Window& window = *m.window;
  window.control("?Glyph").text = clockFace(m.glyph);
  window.control("?Message").text = m.current.message;
  if (m.nestedOpen) {
    Control& list = window.control("?Stack");
    list.selected = static_cast<int>(m.stackRows.rows.size());
    list.firstRow = std::max(1, list.selected - list.visibleRows + 1);
    window.control("?Progress").progress = m.progress / kPercent;  // the window model's bars run 0 to 100
  }
  const std::string elapsed(clip(formatPicture(static_cast<double>(GXELAPSEDTICKS(m.startClock) + 1), "t4b")));
  window.title = fmt::format("{} for {}", m.current.title, elapsed);
  if (!fromPause) window.publish();
}

// Without a screen nobody sees a window: each new message goes to the station's log.
void logState() {
  Monitor& m = monitor();
  const std::string line = fmt::format("{}: {}", m.current.title, m.current.message);
  if (line == m.lastLogged) return;
  m.lastLogged = line;
  fmt::print(stderr, "[monitor #{}] {}\n", m.owner, line);
}

void display(bool fromPause) {
  Monitor& m = monitor();
  m.glyph = m.glyph % kGlyphs + 1;
  gxFlushThreadStarts();
  if (!screenAttached() && !m.window) {
    logState();
    return;
  }
  gxMonitorFlush();
  if (frameAway(m.frameState)) m.pauseRequest = false;
  if (m.window) showState(fromPause);
}

// ---- Pause and cancel
void interrupt() {
  Monitor& m = monitor();
  if (zx_glob.ZXSHUTTINGDOWN) {
    if (!GXCONFIRM("You are attempting to interrupt the system shut-down process.\n\nYou should only do this if "
                   "something is wrong that is preventing the normal shut-down sequence.\n\nAre you sure you want "
                   "to interrupt the shut-down?",
                   "Interrupt Shut-down"))
      return;
    if (GXCONFIRM("You are about to interrupt the system shut-down!\n\nThis will prevent its proper completion and "
                  "may have dire consequences the next time you try to start the system.\n\nDo you want to resume "
                  "the normal shut-down?",
                  "Confirm Interrupt Shut-down"))
      return;
    m.cancel = true;
    GXSETERRORCODE(kErrorUserInterrupt);
    return;
  }
  m.cancel = true;
  GXSETERRORCODE(kErrorUserInterrupt);
  gxMonitorLogPlain("INTERRUPTED:User cancelled the operation");
}

// Listens briefly to the monitor window: a click on its button asks for the
// pause. Events for other windows of the thread are kept for its own loop.
bool clickedPause() {
  Monitor& m = monitor();
  std::vector<Event> kept;
  bool clicked = false;
  const auto deadline = std::chrono::steady_clock::now() + kClickWait;
  while (m.window && !clicked) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    const std::optional<Event> next = m.window->nextEvent(left);
    if (!next) break;
    if (next->window != m.window->id()) {
      kept.push_back(*next);
      continue;
    }
    switch (next->code) {
      case event::kAccepted:
        clicked = next->control == m.window->number("?Pause");
        break;
      case event::kOpenWindow:
        m.window->publish();
        break;
      case event::kGainFocus:
        zt_glob.ZTACTIVETHREAD = self();
        break;
      default:
        break;  // close, close-down, maximise and iconise are refused
    }
  }
  for (auto event = kept.rbegin(); event != kept.rend(); ++event) postEventFront(*event);
  return clicked;
}

bool keyWaiting() {
  const Monitor& m = monitor();
  if (!m.window || !activeThread()) return false;
  const int32_t id = m.window->id();
  return peekEvent([id](const Event& e) { return e.code == event::kAlertKey && e.window == id; }).has_value();
}

void pauseCheck() {
  Monitor& m = monitor();
  bool wanted = m.pauseRequest;
  if (!wanted && keyWaiting()) {
    const int32_t id = m.window->id();
    discardEvent([id](const Event& e) { return e.code == event::kAlertKey && e.window == id; });
    wanted = true;
  }
  if (!wanted && m.window && screenAttached()) wanted = clickedPause();
  if (!wanted) return;
  if (trStoreTransactionOpen()) {
    // The store transaction holds the data set for every station: the question
    // waits for the first step after it.
    m.pauseRequest = true;
    return;
  }
  m.pauseRequest = false;
  const int16_t busy = GXCURSORNORMAL();
  if (TRCOMMITTED(0) != 0 && m.pauseSeconds == 0) m.pauseSeconds = as_glob.asRespondTicks;
  const bool wasCancelled = m.cancel;
  const std::string title = m.current.title;
  for (;;) {
    if (TRCOMMITTED(0) != 0 || (gx_glob.gxMonitorStackDepth == 0 && m.stack.empty())) {
      if (GXCONFIRM(kAskTwo, title, m.pauseSeconds)) interrupt();
      break;
    }
    const uint8_t answer = GXCONFIRMCANCEL(kAskThree, title, m.pauseSeconds);
    if (answer == 1) {
      interrupt();
      break;
    }
    if (answer != 2) break;
    gxShowMonitorStack();
  }
  if (m.cancel && !wasCancelled) ASAUDITLOG("USER CANCELLED: " + title);
  GXCURSORREVERT(busy);
  ZFRESUME();
  m.pauseSeconds = 0;
  if (m.cancel && TRCOMMITTED(0) != 0) TRABORT(0, "Monitor interrupt", kErrorUserInterrupt);
}

void setTotal(int32_t total) {
  Monitor& m = monitor();
  if (total <= 0 || m.total != 0) return;
  m.total = std::min(total, kMonitorRange);
  m.progress = 0;
}

std::string outOfContext(std::string_view what) {
  const Monitor& m = monitor();
  return fmt::format("Monitor {} called out of context\n\ngxMonitorState = {}\ngxMonitorOnThread = {}\nThread() = {}",
                     what, static_cast<int>(m.state), m.owner, self());
}

}  // namespace

void GXMONITORINIT() {
  Monitor& m = monitor();
  if (m.initialised) return;
  m.initialised = true;
  m.saved.clear();
  m.current = Level{};
  m.owner = 0;
  m.state = State::Stopped;
  m.cancel = false;
  m.glyph = 0;
  gx_glob.gxMonitorStackDepth = 0;
  m.waitingTitle = kStopped;
}

bool GXMONITORSTART(std::optional<std::string_view> title, int32_t total, bool quiet) {
  GXMONITORINIT();
  if (!gxMonitorWait(quiet)) return false;
  Monitor& m = monitor();
  const std::string shown = levelTitle(title);
  if (ownedHere()) {
    if (TRCOMMITTED(0) != 0 && TRABORTED()) {
      ++m.skippedStarts;
      return true;
    }
    setTotal(total);
    recordOnStack(shown, true);
    ++m.current.depth;
    gxMonitorPush();
    if (!m.nestedOpen && activeThread()) m.nestedWanted = true;
    m.current.message = shown;
    return true;
  }
  if (m.window) inconsistent("gxMonitorStart: Monitor window is still open!");
  takeOver();
  m.current.depth = 1;
  m.glyph = 0;
  m.cancel = false;
  m.openPending = true;
  m.nestedWanted = gx_glob.gxMonitorStackDepth > 0 && activeThread();
  m.nestedOpen = false;
  m.startClock = m.lastDisplay = clockNow();
  m.current.title = shown;
  m.waitingTitle = shown;
  m.current.message = shown;
  m.lastLogged.clear();
  // A new operation counts its own steps, whatever the last one left.
  m.total = 0;
  m.progress = 0;
  setTotal(total);
  m.frameState = ZXHIDEFRAME(0);
  gxMonitorPush();
  recordOnStack(shown, true);
  return true;
}

int32_t GXMONITORSTEP(std::optional<std::string_view> text, int32_t count, bool recordOnly, bool forceDisplay) {
  Monitor& m = monitor();
  if (!ownedHere()) {
    if (recordOnly) return 0;
    return GXDISPLAYERROR(0, outOfContext("step"), kErrorInternal);
  }
  const bool hasText = text && !clip(*text).empty();
  std::string message;
  if (hasText) {
    if (text->front() == '+') {
      const std::string_view currentMessage = m.current.message;
      message = std::string(currentMessage.substr(0, currentMessage.find('+'))) + std::string(*text);
    } else {
      message = std::string(*text);
    }
  }
  const bool aborted = TRCOMMITTED(0) != 0 && TRABORTED();
  if (hasText && !aborted) recordOnStack(message, false);
  if (!recordOnly || gx_glob.gxMonitorStackDepth > 0) {
    if (hasText && !aborted) m.current.message = cut(message, kTitleSize);
    if (m.total > 0 && count != 0)
      m.progress = std::clamp(
          static_cast<int32_t>(m.progress + static_cast<double>(kMonitorRange) / m.total * count), 0, kMonitorRange);
    if (keyWaiting()) forceDisplay = true;
    int32_t interval = activeThread() ? gx_glob.gxMonitorInterval : gx_glob.gxMonitorInterval2;
    if (frameAway(m.frameState)) interval = 0;
    if ((interval > 0 && GXELAPSEDTICKS(m.lastDisplay) >= interval) || m.pauseRequest || forceDisplay) {
      display(false);
      if (frameAway(m.frameState)) ZXHIDEFRAME(1);
      pauseCheck();
      m.lastDisplay = clockNow();
    }
  }
  return m.cancel ? kMonitorCancelled : 0;
}

void GXMONITORSTOP(int32_t resetProgress) {
  Monitor& m = monitor();
  if (!ownedHere()) {
    GXDISPLAYERROR(0, outOfContext("stop"), kErrorInternal);
    return;
  }
  if (m.pauseRequest) GXMONITORSTEP(std::nullopt, 0);
  if (resetProgress != 0) m.total = m.progress = 0;
  if (m.skippedStarts > 0) {
    --m.skippedStarts;
    return;
  }
  if (TRCOMMITTED(0) != 0 && TRABORTED() && m.current.depth - m.deferredStops >= 2) {
    ++m.deferredStops;
    return;
  }
  const bool keepsLevels = gx_glob.gxMonitorStackDepth > 0;
  const auto dropLevel = [&] {
    if (!keepsLevels) removeLevel();
    --m.current.depth;
    if (m.current.depth == 1 && !keepsLevels) m.nestedWanted = false;
  };
  while (m.deferredStops > 0) {
    gxMonitorPop();
    --m.deferredStops;
    dropLevel();
  }
  gxMonitorPop();
  if (m.current.depth > 1) {
    dropLevel();
    return;
  }
  if (keepsLevels && zx_glob.ZXFRAMERUNNING && !zx_glob.ZXSHUTTINGDOWN) {
    // The user can read the messages before the window closes.
    m.pauseRequest = true;
    m.pauseSeconds = 0;
    GXMONITORSTEP(std::nullopt, 0);
  }
  gxMonitorClose();
  if (GXERRORCODE() == kErrorUserInterrupt) GXSETERRORCODE(0);
  m.current.depth = 0;
  m.pauseRequest = false;
  m.pauseSeconds = 0;
  m.current.title = kStopped;
  m.waitingTitle = kStopped;
  if (!m.current.resumePending) {
    emptyStack();
    if (m.frameState != 0) ZXHIDEFRAME(m.frameState);
    m.frameState = 0;
  }
  letGo();
}

void GXMONITORSUSPEND() {
  Monitor& m = monitor();
  if (!ownedHere()) {
    GXDISPLAYERROR(0,
                   fmt::format("Monitor suspend called out of context\n\ngxMonitorState = {}\ngxMonitorOnThread = "
                               "{}\ntrCommitted() = {}\nThread() = {}",
                               static_cast<int>(m.state), m.owner, TRCOMMITTED(1), self()),
                   kErrorInternal);
    return;
  }
  gxMonitorPush();
  gxMonitorClose();
  m.current.resumePending = true;
  m.current.depth = 0;
  m.current.title = kStopped;
  m.waitingTitle = kStopped;
  letGo();
}

void GXMONITORRESUME() {
  GXMONITORINIT();
  Monitor& m = monitor();
  const auto report = [&] {
    GXDISPLAYERROR(0,
                   fmt::format("Monitor resume called out of context\n\ngxMonitorState = {}\ngxMonitorResumePending = "
                               "{}\ngxMonitorOnThread = {}\nThread() = {}",
                               static_cast<int>(m.state), m.current.resumePending ? 1 : 0, m.owner, self()),
                   kErrorInternal);
  };
  if (!gxMonitorWait(false)) {
    report();
    return;
  }
  if (m.state != State::Stopped || m.owner != 0 || !m.current.resumePending) {
    report();
    return;
  }
  if (m.window) inconsistent("gxMonitorResume: Monitor window is still open!");
  takeOver();
  gxMonitorPop();
  m.waitingTitle = m.current.title;
  m.openPending = true;
  m.nestedWanted = (m.current.depth > 1 || gx_glob.gxMonitorStackDepth > 0) && activeThread();
  m.lastDisplay = clockNow();
}

void GXMONITORPAUSE(int32_t seconds) {
  if (!ownedHere()) return;
  monitor().pauseRequest = true;
  monitor().pauseSeconds = seconds;
}

bool GXMONITORACTIVE(bool anyThread) {
  const Monitor& m = monitor();
  return m.state == State::Running && (anyThread || m.owner == self());
}

bool GXMONITOROPEN() { return ownedHere() && monitor().window != nullptr; }

int32_t GXMONITORGETDEPTH() { return ownedHere() ? monitor().current.depth + monitor().skippedStarts : 0; }

const std::vector<MonitorStackEntry>& gxMonitorStack() { return monitor().stack; }

uint8_t gxMonitorDisplayNow() {
  if (ownedHere()) display(true);
  return monitor().frameState;
}

int32_t gxModalMonitorCount() { return monitor().modalCount; }

}  // namespace corvane
