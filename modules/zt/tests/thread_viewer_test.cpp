// The thread viewer and window hooks, through the headless driver.
#include <array>
#include <fmt/format.h>
#include <optional>

#include "modules/common/module.h"
#include "modules/common/module_list.h"
#include "modules/zt/tests/zt_fixture.h"
#include "runtime/ui/driver.h"

namespace corvane::testing {
namespace {

using ThreadViewer = FrameThread;

bool isViewer(const WindowState& state) { return state.title == "Threads"; }

std::vector<std::string> column(const ControlState& list, std::size_t index) {
  std::vector<std::string> shown;
  for (const auto& row : list.rows) shown.push_back(row.at(index));
  return shown;
}

TEST_F(ThreadViewer, ListsTheRunningThreadsAndCloses) {
  HeadlessDriver driver;
  const int32_t beta = start(worker("Beta"));
  const int32_t alpha = start(worker("Alpha"));
  const int32_t viewer = ZXRUNPROCESS("ztThreadViewer");
  ASSERT_NE(viewer, 0);
  started_.push_back(viewer);
  const std::optional<WindowState> shown = driver.waitWindow(isViewer);
  ASSERT_TRUE(shown.has_value());
  const std::optional<ControlState> list = driver.control(shown->id, "?ThreadQ");
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(list->headings, (std::vector<std::string>{"Id", "Window", "Name", "Parent"}));
  // In name order; neither the viewer nor the frame is listed.
  EXPECT_EQ(column(*list, 2), (std::vector<std::string>{"Alpha", "Beta"}));
  EXPECT_EQ(column(*list, 0), (std::vector<std::string>{fmt::format("{:02}", alpha), fmt::format("{:02}", beta)}));
  EXPECT_EQ(column(*list, 3), (std::vector<std::string>{"Frame", "Frame"}));
  EXPECT_FALSE(driver.control(shown->id, "?Goto")->disabled);
  EXPECT_EQ(shown->timer, 200);  // ztRefreshInterval seconds
  EXPECT_EQ(ztTopWindowTitle(viewer), "Threads");
  // Each timer event rebuilds the list.
  const int32_t gamma = start(worker("Gamma"));
  while (ZTTHREADNAME(gamma) != "Gamma") ZTTHREADYIELD(1, false);
  ASSERT_TRUE(driver.send(shown->id, Event(event::kTimer, shown->id)));
  EXPECT_EQ(column(*driver.control(shown->id, "?ThreadQ"), 2), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
  ZTSIGNAL(gamma);
  ASSERT_TRUE(driver.press(shown->id, "?Close"));
  EXPECT_TRUE(driver.waitClosed(shown->id));
  ZTSIGNAL(alpha);
  ZTSIGNAL(beta);
}

TEST_F(ThreadViewer, RunTableAndTheOpenWindowLimit) {
  std::string name = "ztThreadViewer";
  ASSERT_EQ(ZTRUN(1, name), 0);
  EXPECT_EQ(name, "");
  name = "ztThreadViewer";
  std::string kind;
  EXPECT_EQ(ZTRUN(2, name, 0, std::nullopt, &kind), 0);
  EXPECT_EQ(kind, "MENU");
  for (const auto& [set, kept] : {std::pair{100, 64}, {3, 8}, {24, 24}}) {
    zt_glob.ztMaxOpenWindows = set;
    ZTDEFAULTCHANGED(1);
    EXPECT_EQ(zt_glob.ztMaxOpenWindows, kept);
  }
}

// A module with hook procedures, in the place of module ix for one test.
int32_t hookAnswer = 0;
std::vector<std::string> hookCalls;

void ixCloseHook(std::span<std::string> params) {
  hookCalls.push_back(std::string(clip(params[0])) + "/" + std::string(clip(params[1])));
  if (hookAnswer != 0) params[2][0] = static_cast<char>(hookAnswer);
}
void ixBadHook(std::span<std::string>) {}

constexpr int16_t kHookTypes[] = {kTypeStr, kTypeStr, -kTypeInt};
constexpr int16_t kBadTypes[] = {kTypeStr};
const std::array<RunEntry, 2> kHookTable{{
    {"ixCloseHook", "DROP", "", 'P', "", kHookTypes, ixCloseHook},
    {"ixBadHook", "DROP", "", 'P', "", kBadTypes, ixBadHook},
}};

class HookModule : public Module {
 public:
  HookModule() : Module("ix", kHookTable) {}
};

TEST_F(ThreadViewer, WindowHooksSeeItsEventsAndCanRefuseThem) {
  HookModule hooks;
  ModuleSubstitute substitute(moduleIndex("ix"), hooks);
  hookCalls.clear();
  EXPECT_EQ(ZTHOOKWINDOW("ztThreadViewer", "", "ixBadHook"), -13);
  ASSERT_FALSE(shown_.errors().empty());
  EXPECT_EQ(shown_.errors().back().cause, "ztHookWindow: [ixBadHook] must have a prototype of:\n+Str,+Str,-Int");
  ASSERT_EQ(ZTHOOKWINDOW("ztThreadViewer", "closeZTTHREADVIEWER", "ixCloseHook"), 0);
  EXPECT_EQ(ZTHOOKWINDOW("ZTTHREADVIEWER", "CLOSEztThreadViewer", "IXCLOSEHOOK"), -13);
  ASSERT_FALSE(shown_.errors().empty());
  EXPECT_EQ(shown_.errors().back().cause,
            "ztHookWindow: [ZTTHREADVIEWER] [CLOSEztThreadViewer] [IXCLOSEHOOK] is already hooked!");

  // An [open] hook that answers refuses the window.
  hookAnswer = 1;
  ASSERT_EQ(ZTHOOKWINDOW("ztThreadViewer", "[open]", "ixCloseHook"), 0);
  std::optional<HeadlessDriver> screen(std::in_place);
  HeadlessDriver& driver = *screen;
  const int32_t refused = ZXRUNPROCESS("ztThreadViewer");
  joinThread(refused);
  EXPECT_EQ(hookCalls, std::vector<std::string>{"ztThreadViewer/[open]"});
  ASSERT_EQ(ZTUNHOOKWINDOW("ztThreadViewer", "[open]", "ixCloseHook"), 0);

  // A hook on the whole window that answers "cycle" keeps the viewer open on a
  // close request; a hook on a control runs for that control's events only.
  hookAnswer = 0;
  ASSERT_EQ(ZTHOOKWINDOW("ztThreadViewer", "", "ixCloseHook"), 0);
  const int32_t viewer = ZXRUNPROCESS("ztThreadViewer");
  started_.push_back(viewer);
  const std::optional<WindowState> shown = driver.waitWindow(isViewer);
  ASSERT_TRUE(shown.has_value());
  hookCalls.clear();
  ASSERT_TRUE(driver.press(shown->id, "?Goto"));
  EXPECT_EQ(hookCalls, std::vector<std::string>{"ztThreadViewer/gotoZTTHREADVIEWER"});
  hookAnswer = 2;
  ASSERT_TRUE(driver.closeWindow(shown->id));
  EXPECT_TRUE(driver.window(shown->id).has_value());
  EXPECT_EQ(hookCalls.back(), "ztThreadViewer/");
  ASSERT_EQ(ZTUNHOOKWINDOW("ztThreadViewer", "", "ixCloseHook"), 0);
  ASSERT_EQ(ZTUNHOOKWINDOW("ztThreadViewer", "closeZTTHREADVIEWER", "ixCloseHook"), 0);
  ASSERT_TRUE(driver.press(shown->id, "?Close"));
  EXPECT_TRUE(driver.waitClosed(shown->id));
  // Without a screen the refusal's error window does not wait for an answer.
  screen.reset();
  EXPECT_EQ(ZTUNHOOKWINDOW("ztThreadViewer", "closeZTTHREADVIEWER", "ixCloseHook"), -13);
  hookAnswer = 0;
}

}  // namespace
}  // namespace corvane::testing
