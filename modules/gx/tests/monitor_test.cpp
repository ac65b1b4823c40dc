// The progress monitor: its windows, levels, pause and cancel, suspension, the
// threads that wait for it, and its stack.
#include "modules/gx/tests/ui_fixture.h"

#include "modules/gx/glob.h"
#include "modules/zt/glob.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include <fmt/format.h>

namespace corvane::testing {
namespace {

using Monitor = UiServices;

bool isMonitor(const WindowState& state) { return state.kind == "monitor"; }

// What the newest monitor window shows now, as published.
std::optional<WindowState> monitorWindow() {
  std::optional<WindowState> found;
  for (const WindowState& state : screenWindows())
    if (isMonitor(state)) found = state;
  return found;
}

std::string monitorShows(std::string_view control) {
  const std::optional<WindowState> window = monitorWindow();
  if (!window) return "(no window)";
  for (const ControlState& each : window->controls)
    if (each.name == control) return each.text;
  return "(no control)";
}

bool monitorOpenedSince(uint64_t version) {
  for (const ScreenChange& change : screenChangesSince(version))
    if (isMonitor(change.state)) return true;
  return false;
}

TEST_F(Monitor, AShortOperationOpensNoWindow) {
  const uint64_t before = screenVersion();
  std::vector<int32_t> results;
  bool started = false;
  bool activeAfter = true;
  const int thread = run([&] {
    started = GXMONITORSTART("Counting", 50);
    for (int i = 0; i < 50; ++i) results.push_back(GXMONITORSTEP(fmt::format("Item {}", i)));
    GXMONITORSTOP(1);
    activeAfter = GXMONITORACTIVE(true);
  });
  finish(thread);
  EXPECT_TRUE(started);
  EXPECT_EQ(results, std::vector<int32_t>(50, 0));
  EXPECT_FALSE(activeAfter);
  EXPECT_FALSE(monitorOpenedSince(before));
}

// Messages follow the plus-sign rule; a nested level opens the nested window
// and its stop brings the outer message back; suspension keeps every level.
TEST_F(Monitor, NestedLevelsMessagesAndSuspension) {
  gx_glob.gxMonitorInterval = gx_glob.gxMonitorInterval2 = 100'000;  // displays only when forced
  std::vector<std::string> seen;
  std::vector<int32_t> depths;
  bool nestedList = false;
  bool activeWhileSuspended = true;
  const auto show = [&](std::optional<std::string_view> text) {
    GXMONITORSTEP(text, 1, false, true);
    seen.push_back(monitorShows("?Message"));
  };
  const int thread = run([&] {
    GXMONITORSTART("Copying");
    show("Copying+file a");
    show("+file b");
    GXMONITORSTART("Checking");
    depths.push_back(GXMONITORGETDEPTH());
    show(std::nullopt);
    nestedList = monitorShows("?Stack") != "(no control)";
    show("+sums");
    GXMONITORSUSPEND();
    activeWhileSuspended = GXMONITORACTIVE(true);
    depths.push_back(GXMONITORGETDEPTH());
    GXMONITORRESUME();
    depths.push_back(GXMONITORGETDEPTH());
    show(std::nullopt);
    seen.push_back(monitorWindow() ? monitorWindow()->title : "");
    GXMONITORSTOP();
    depths.push_back(GXMONITORGETDEPTH());
    show(std::nullopt);
    GXMONITORSTOP();
    depths.push_back(GXMONITORGETDEPTH());
  });
  finish(thread);
  ASSERT_EQ(seen.size(), 7u);
  EXPECT_EQ(seen[0], "Copying+file a");
  EXPECT_EQ(seen[1], "Copying+file b");
  EXPECT_EQ(seen[2], "Checking in progress");
  EXPECT_EQ(seen[3], "Checking in progress+sums");
  EXPECT_EQ(seen[4], "Checking in progress+sums");  // after the resumption
  EXPECT_TRUE(seen[5].starts_with("Copying in progress for ")) << seen[5];
  EXPECT_EQ(seen[6], "Copying+file b");  // the outer level's message is back
  EXPECT_TRUE(nestedList);
  EXPECT_FALSE(activeWhileSuspended);
  EXPECT_EQ(depths, (std::vector<int32_t>{2, 0, 2, 1, 0}));
  EXPECT_FALSE(monitorWindow().has_value());
}

// The user pauses a nested operation, lets it go on, pauses it again and
// cancels it: the steps answer -6 until the outermost stop clears the code.
TEST_F(Monitor, ANestedOperationIsPausedResumedAndCancelled) {
  gx_glob.gxMonitorInterval = 1;
  int32_t result = 0;
  int32_t codeInside = 0;
  int32_t codeAfter = -1;
  const int thread = run([&] {
    GXMONITORSTART("Importing");
    GXMONITORSTEP("Reading", 1, false, true);
    GXMONITORSTART("Orders", 1000);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int order = 1; result == 0 && std::chrono::steady_clock::now() < until; ++order)
      result = GXMONITORSTEP(fmt::format("Order {}", order));
    codeInside = GXERRORCODE();
    GXMONITORSTOP();
    GXMONITORSTOP();
    codeAfter = GXERRORCODE();
  });
  for (const std::string_view answer : {"&Cancel", "&Yes"}) {
    // The nested window, which replaces the simple one once the inner level runs.
    const std::optional<WindowState> window = driver_.waitWindow([](const WindowState& state) {
      return isMonitor(state) && state.title.starts_with("Importing in progress") &&
             std::any_of(state.controls.begin(), state.controls.end(),
                         [](const ControlState& control) { return control.name == "?Stack"; });
    });
    ASSERT_TRUE(window);
    EXPECT_EQ(driver_.shows(window->id, "?Pause"), "Click here to pause or cancel the operation");
    ASSERT_TRUE(driver_.press(window->id, "?Pause"));
    const std::optional<WindowState> question = dialog();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->title, "[Tester] Importing in progress");
    EXPECT_EQ(question->buttons, (std::vector<std::string>{"&Yes", "&No", "&Cancel"}));
    EXPECT_TRUE(dialogText(*question).starts_with("Do you want to cancel this operation?"));
    ASSERT_TRUE(driver_.answer(answer));
  }
  finish(thread);
  EXPECT_EQ(result, kMonitorCancelled);
  EXPECT_EQ(codeInside, -6);
  EXPECT_EQ(codeAfter, 0);
}

// A message during a monitored operation shows over the monitor window, and
// the next step asks the pause question, which closes itself after a second.
TEST_F(Monitor, AMessageDuringAnOperationIsFollowedByAShortPauseQuestion) {
  gx_glob.gxMonitorInterval = gx_glob.gxMonitorInterval2 = 100'000;
  bool openAfterMessage = false;
  int32_t stepAfterMessage = -1;
  const int thread = run([&] {
    GXMONITORSTART("Posting");
    GXMONITORSTEP("Batch 1", 1, false, true);
    GXMESSAGE("Batch 1 had a warning.");
    openAfterMessage = GXMONITOROPEN();
    stepAfterMessage = GXMONITORSTEP("Batch 2");
    GXMONITORSTOP();
  });
  const std::optional<WindowState> message = driver_.waitWindow("[Tester] Attention!");
  ASSERT_TRUE(message);
  const std::optional<WindowState> monitor = monitorWindow();
  ASSERT_TRUE(monitor);
  EXPECT_LT(monitor->id, message->id);  // the monitor window opened again beneath the message
  EXPECT_TRUE(driver_.answer("&Ok"));
  const std::optional<WindowState> question = driver_.waitWindow("[Tester] Posting in progress");
  ASSERT_TRUE(question);
  EXPECT_EQ(driver_.shows(question->id, "?AutoClose"), "This dialog will close in 1 seconds.");
  EXPECT_TRUE(driver_.waitClosed(question->id));
  finish(thread);
  EXPECT_TRUE(openAfterMessage);
  EXPECT_EQ(stepAfterMessage, 0);
}

TEST_F(Monitor, AnotherThreadWaitsForTheOwnersStop) {
  zt_glob.ztWaitUnhideDelay = 0;  // the waiting window names what it waits for at once
  std::atomic<bool> secondWaits{false};
  std::atomic<bool> firstStopped{false};
  bool secondStarted = false;
  bool startedAfterStop = false;
  int owner = 0;
  owner = run([&] {
    GXMONITORSTART("Long job");
    while (!secondWaits) {
      GXMONITORSTEP();
      ZTTHREADYIELD(1, true);
    }
    firstStopped = true;
    GXMONITORSTOP();
  });
  while (!GXMONITORACTIVE(true)) ZTTHREADYIELD(1, true);
  const int second = run(
      [&] {
        ZTTHREADSETNAME(0, "Second");
        secondStarted = GXMONITORSTART("Short job");
        startedAfterStop = firstStopped;
        GXMONITORSTOP();
      },
      false);
  const std::optional<WindowState> waiting =
      driver_.waitWindow(fmt::format("Waiting [Second] for Long job in progress #{}", owner));
  EXPECT_TRUE(waiting);
  secondWaits = true;
  finish(owner);
  finish(second);
  EXPECT_TRUE(secondStarted);
  EXPECT_TRUE(startedAfterStop);
  zt_glob.ztWaitUnhideDelay = 1000;
}

TEST_F(Monitor, MisuseIsReportedAndTheStackKeepsTheNewestMessages) {
  attachScreen(false);
  const uint64_t before = screenVersion();
  std::vector<MonitorStackEntry> stack;
  int32_t stepAfterPause = -1;
  int thread = 0;
  thread = run([&] {
    GXMONITORSTOP();
    GXMONITORRESUME();
    EXPECT_EQ(GXMONITORSTEP("out of context", 1, true), 0);  // record-only: silent
    GXMONITORINIT();
    gx_glob.gxMonitorStackDepth = 3;
    GXMONITORSTART("Five");
    for (int i = 1; i <= 5; ++i) GXMONITORSTEP(fmt::format("m{}", i));
    GXMONITORSTART("Inner");
    GXMONITORSTEP("m6");
    stack = gxMonitorStack();
    GXMONITORPAUSE(5);
    stepAfterPause = GXMONITORSTEP();  // nobody to answer the question: it goes on
    GXMONITORSTOP();
    GXMONITORSTOP();
  });
  finish(thread);
  const std::vector<ShownError> errors = shown_.errors();
  ASSERT_GE(errors.size(), 2u);
  EXPECT_EQ(errors[0].cause, fmt::format("Monitor stop called out of context\n\ngxMonitorState = 1\n"
                                         "gxMonitorOnThread = 0\nThread() = {}",
                                         thread));
  EXPECT_EQ(errors[0].code, -9);
  EXPECT_EQ(errors[1].cause, fmt::format("Monitor resume called out of context\n\ngxMonitorState = 1\n"
                                         "gxMonitorResumePending = 0\ngxMonitorOnThread = 0\nThread() = {}",
                                         thread));
  ASSERT_EQ(stack.size(), 3u);
  EXPECT_EQ(stack[0].GXMONITORMESSAGE, "m5");
  EXPECT_EQ(stack[0].GXMONITORTREELEVEL, 1);
  EXPECT_EQ(stack[1].GXMONITORMESSAGE, "Inner in progress");
  EXPECT_TRUE(stack[1].GXMONITORISEDGE);
  EXPECT_EQ(stack[2].GXMONITORMESSAGE, "m6");
  EXPECT_EQ(stack[2].GXMONITORTREELEVEL, 2);
  EXPECT_EQ(stepAfterPause, 0);
  bool asked = false;
  for (const ShownMessage& message : shown_.messages())
    asked = asked || message.text.starts_with("Do you want to cancel this operation?");
  EXPECT_TRUE(asked);
  EXPECT_FALSE(monitorOpenedSince(before));
}

}  // namespace
}  // namespace corvane::testing
