// Waiting with a time limit and the window registry, shown through the headless
// driver.
#include "modules/zt/glob.h"
#include "modules/zx/glob.h"
#include "runtime/ui/headless_driver.h"
#include "modules/zt/tests/zt_fixture.h"
#include "modules/zt/zt_state.h"

namespace corvane::testing {
namespace {

using Windows = FrameThread;

bool isWait(const WindowState& state) { return state.kind == "wait"; }

// A procedure whose thread waits in a window of its own.
ThreadProcedure waiter(int32_t limit, std::string reason, int32_t& result) {
  return [limit, reason, &result] {
    ZTTHREADRUNNING("Waiter");
    result = ZTWAIT(limit, reason, true);
    ZTTHREADSTOP("Waiter");
  };
}

TEST_F(Windows, AWaitShowsWhatItWaitsForAndEndsOnItsSignal) {
  HeadlessDriver driver;
  zt_glob.ztWaitUnhideDelay = 5;
  int32_t result = -1;
  const int32_t thread = start(waiter(0, "the reporter", result));
  const std::optional<WindowState> shown = driver.waitWindow(
      [](const WindowState& state) { return isWait(state) && !state.hidden; });
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->title, "Waiting [Waiter] for the reporter");
  EXPECT_EQ(driver.shows(shown->id, "?Text"), "Waiting for the reporter");
  EXPECT_EQ(shown->timer, 100);  // no limit: it wakes every second
  EXPECT_EQ(zt_glob.ZTWAITDEPTH, 1);
  EXPECT_FALSE(GXCANOPENMDI(true));  // a waiting window closes the gate
  ZTSIGNAL(thread);
  joinThread(thread);
  EXPECT_EQ(result, frame_);
  EXPECT_FALSE(driver.window(shown->id).has_value());
  EXPECT_EQ(zt_glob.ZTWAITDEPTH, 0);
  zt_glob.ztWaitUnhideDelay = 1000;
}

TEST_F(Windows, AWaitEndsAtItsLimitWithoutShowingItselfBeforeTheDelay) {
  HeadlessDriver driver;
  const uint64_t before = screenVersion();
  int32_t result = -1;
  const auto started = std::chrono::steady_clock::now();
  const int32_t thread = start(waiter(10, {}, result));
  joinThread(thread);
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(100));
  EXPECT_EQ(result, 0);
  bool timedAtTheLimit = false;
  for (const ScreenChange& change : screenChangesSince(before)) {
    if (!isWait(change.state)) continue;
    EXPECT_TRUE(change.state.hidden);
    timedAtTheLimit = timedAtTheLimit || change.state.timer == 10;
  }
  EXPECT_TRUE(timedAtTheLimit);
}

TEST_F(Windows, ADelayingReasonLeadsTheTitle) {
  HeadlessDriver driver;
  zt_glob.ztWaitUnhideDelay = 0;
  int32_t result = -1;
  const int32_t thread = start(waiter(0, "delaying: the next run", result));
  const std::optional<WindowState> shown = driver.waitWindow(isWait);
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->title, "delaying: [Waiter] for delaying: the next run");
  ZTSIGNAL(thread);
  joinThread(thread);
  zt_glob.ztWaitUnhideDelay = 1000;
}

// A wait on the thread's own window keeps every event that comes meanwhile,
// a close request included, and ends on the signal.
TEST_F(Windows, EventsThatArriveDuringAWaitAreKeptForTheWindowsLoop) {
  HeadlessDriver driver;
  int32_t result = -1;
  std::vector<int32_t> afterwards;
  const int32_t thread = start([&] {
    ZTTHREADRUNNING("Form");
    Window form("Form");
    form.add(ControlKind::Button, "?Go", "Go");
    ZTOPENWINDOW(form);
    while (form.accept()) {
      if (form.event().code == event::kAccepted) {
        result = ZTWAIT(0, "the others");
        while (const std::optional<Event> next = peekEvent()) {
          afterwards.push_back(next->code);
          discardEvent();
        }
        form.breakLoop();
      }
    }
    ZTCLOSEWINDOW(form);
    ZTTHREADSTOP("Form");
  });
  const std::optional<WindowState> form = driver.waitWindow("Form");
  ASSERT_TRUE(form.has_value());
  // Serials stay with the thread number: an earlier test's thread of this
  // number may have left one.
  const uint64_t serialBefore = threadProgress(thread).lastSerial;
  postEvent(thread, Event(event::kAccepted, form->id, 1));
  while (!threadProgress(thread).waiting || threadProgress(thread).lastSerial != serialBefore) ZTTHREADYIELD(1, false);
  postEvent(thread, Event(event::kMoved, form->id));
  postEvent(thread, Event(event::kCloseWindow, form->id));
  postEvent(thread, Event(event::kSized, form->id));
  ZTTHREADYIELD(2, false);
  ZTSIGNAL(thread);
  joinThread(thread);
  EXPECT_EQ(result, frame_);
  EXPECT_EQ(afterwards, (std::vector<int32_t>{event::kMoved, event::kCloseWindow, event::kSized}));
}

// The frame asks for another thread's window to come to the front; the action
// runs on the window's own thread.
TEST_F(Windows, ActionsOnAnotherThreadsWindowRunOnItsThread) {
  HeadlessDriver driver;
  const int32_t thread = start([&] {
    ZTTHREADRUNNING("Viewer");
    Window viewer("Viewer");
    ZTOPENWINDOW(viewer);
    ZTHIDETHIS(viewer);
    while (viewer.accept()) {
    }
    ZTCLOSEWINDOW(viewer);
    ZTTHREADSTOP("Viewer");
  });
  const std::optional<WindowState> hidden =
      driver.waitWindow([](const WindowState& s) { return s.title == "Viewer" && s.hidden; });
  ASSERT_TRUE(hidden.has_value());
  EXPECT_EQ(ZTTHREADRESUME("viewer"), thread);
  const std::optional<WindowState> shown =
      driver.waitWindow([](const WindowState& s) { return s.title == "Viewer" && !s.hidden; });
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(ztTopWindowTitle(thread), "Viewer");
  ZTHIDEWINDOW(0);
  EXPECT_TRUE(driver.waitWindow([](const WindowState& s) { return s.title == "Viewer" && s.hidden; }));
  ASSERT_TRUE(driver.closeWindow(shown->id));
  joinThread(thread);
  EXPECT_EQ(ztOpenWindowTotal(), 0);
}

TEST_F(Windows, TheOpenWindowLimitRefusesOneTooManyUntilOneCloses) {
  zt_glob.ztMaxOpenWindows = 8;
  std::vector<bool> opened;
  bool afterClose = false;
  const int32_t thread = start([&] {
    ZTTHREADRUNNING("Many");
    std::vector<std::unique_ptr<Window>> windows;
    for (int i = 0; i < 9; ++i) {
      windows.push_back(std::make_unique<Window>("Window " + std::to_string(i)));
      opened.push_back(ZTOPENWINDOW(*windows.back()));
    }
    windows.pop_back();
    ZTCLOSEWINDOW(*windows.back());
    windows.back() = std::make_unique<Window>("Again");
    afterClose = ZTOPENWINDOW(*windows.back());
    while (!windows.empty()) {
      ZTCLOSEWINDOW(*windows.back());
      windows.pop_back();
    }
    ZTTHREADSTOP("Many");
  });
  joinThread(thread);
  zt_glob.ztMaxOpenWindows = 24;
  EXPECT_EQ(opened, (std::vector<bool>{true, true, true, true, true, true, true, true, false}));
  ASSERT_FALSE(shown_.messages().empty());
  EXPECT_TRUE(shown_.messages()[0].text.starts_with("Too many Corvane windows or menus open."));
  EXPECT_TRUE(afterClose);
  EXPECT_EQ(ztOpenWindowTotal(), 0);
}

// A thread that ends with its window open gives its reference back, so the next
// thread of that number starts without a stale top window.
TEST_F(Windows, AThreadThatEndsWithItsWindowOpenFreesItsSlot) {
  std::unique_ptr<Window> left;
  int16_t firstRef = 0;
  // The free references are handed out last freed first (64 down in a fresh
  // process; earlier tests may have freed others last).
  const int16_t nextFree = zt_detail::registry().emptyRefs.back();
  const int32_t thread = start([&] {
    ZTTHREADRUNNING("Careless");
    left = std::make_unique<Window>("Left open");
    ZTOPENWINDOW(*left);
    firstRef = static_cast<int16_t>(ztThreadTopRef(0));
    ZTTHREADSTOP("Careless");
    left.reset();
  });
  joinThread(thread);
  EXPECT_EQ(firstRef, nextFree);
  ASSERT_FALSE(shown_.messages().empty());
  EXPECT_EQ(shown_.messages()[0].text, "Window still open on thread!");
  EXPECT_EQ(ztOpenWindowTotal(), 0);
  EXPECT_EQ(ztThreadTopRef(thread), 0);
  EXPECT_EQ(ztThreadWindowCount(thread), 0);
  int32_t nextTop = -1;
  const int32_t next = start([&] {
    ZTTHREADRUNNING("Next");
    nextTop = ztThreadTopRef(0);
    ZTTHREADSTOP("Next");
  });
  joinThread(next);
  EXPECT_EQ(next, thread);
  EXPECT_EQ(nextTop, 0);
}

TEST_F(Windows, ProcedureWindowsAreScaledToTheUsersFontAndColoured) {
  struct Case {
    int32_t userSize, windowScale;
    bool maximised;
    int32_t width, x, controlWidth;
  };
  const Case cases[] = {
      {10, 100, false, 125, 88, 50},   // 10 / 8 points: 1.25 about the centre
      {10, 200, false, 250, 25, 100},  // with a scale of 200 percent: 2.5
      {10, 800, false, 1000, 0, 400},  // 10.0 at most; the window stays on the screen
      {10, 100, true, 100, 100, 50},   // a maximised window keeps its size, its controls scale
  };
  zt_glob.ztEntryFillColour = 0xFFFFE0;
  zt_glob.ztAllowMaximise = 1;
  for (const Case& c : cases) {
    zx_glob.ZXFONT.SIZE = c.userSize;
    zt_glob.ztWindowScale = c.windowScale;
    Window sized("Sized");
    int32_t fill = 0;
    const int32_t thread = start([&] {
      ZTTHREADRUNNING("Sizer");
      sized.fontSize = 8;
      sized.x = 100;
      sized.width = 100;
      sized.maximised = c.maximised;
      sized.control(sized.add(ControlKind::Entry, "?Entry")).width = 40;
      ZTOPENWINDOW(sized);
      fill = sized.control(1).fillColour;
      ZTCLOSEWINDOW(sized);
      ZTTHREADSTOP("Sizer");
    });
    joinThread(thread);
    EXPECT_EQ(sized.width, c.width) << c.windowScale;
    EXPECT_EQ(sized.x, c.x) << c.windowScale;
    EXPECT_EQ(sized.control(1).width, c.controlWidth) << c.windowScale;
    EXPECT_EQ(fill, 0xFFFFE0);
  }
  zx_glob.ZXFONT.SIZE = 0;
  zt_glob.ztWindowScale = 100;
  zt_glob.ztEntryFillColour = -1;
  zt_glob.ztAllowMaximise = 0;
}

TEST_F(Windows, AWindowOnTheFramesThreadGetsNoReferenceAndSetColourRepaints) {
  Window frameWindow("Frame window");
  frameWindow.width = 100;
  zx_glob.ZXFONT.SIZE = 12;
  frameWindow.fontSize = 8;
  ASSERT_TRUE(ZTOPENWINDOW(frameWindow));
  EXPECT_EQ(ztThreadTopRef(0), 0);
  EXPECT_EQ(ztThreadWindowCount(0), 1);
  EXPECT_EQ(frameWindow.width, 100);
  EXPECT_EQ(ZTSETWINDOWCOLOUR(frameWindow, 5), -1);
  EXPECT_EQ(ZTSETWINDOWCOLOUR(frameWindow, 5), 5);
  EXPECT_TRUE(ZTISTOPWINDOW());
  ZTCLOSEWINDOW(frameWindow);
  EXPECT_EQ(ztThreadWindowCount(0), 0);
  zx_glob.ZXFONT.SIZE = 0;
}

}  // namespace
}  // namespace corvane::testing
