// The window-handler class through the headless driver: the order of its
// handlers, the response it hands back, the standard keys and the close events.
#include <gtest/gtest.h>

#include <atomic>
#include <fmt/format.h>
#include <string>
#include <vector>

#include "modules/gx/glob.h"
#include "modules/gx/gx.h"
#include "modules/zs/glob.h"
#include "modules/zs/zs.h"
#include "runtime/ui/headless_driver.h"

namespace corvane::testing {
namespace {

// A small form that records which handlers ran.
class RecordingWindow : public ZSWINDOWHANDLERCLASSTYPE {
 public:
  explicit RecordingWindow(std::vector<std::string>& calls) : window_("Form"), calls_(calls) {
    window_.add(ControlKind::Prompt, "?Prompt", "Name:");
    window_.add(ControlKind::Entry, "?Name");
    window_.control("?Name").disabled = true;
    window_.bind(ControlKind::Entry, "?Code", code_);
    window_.add(ControlKind::Button, "?OK", "OK");
    WINDOW = &window_;
    THREADNAME = HELPNAME = PROCEDURENAME = "zsTestForm";
    MODULEID = "zs";
    SELECTFIRSTFIELD = 1;
  }
  int focusAtFirstRefresh = 0;
  int32_t completeWith = 0;

 protected:
  int32_t BEFOREOPEN() override { return note("BEFOREOPEN"); }
  int32_t AFTEROPEN() override { return note("AFTEROPEN"); }
  int32_t AFTERRESTORE() override { return note("AFTERRESTORE"); }
  int32_t BEFOREFIRSTREFRESH() override {
    focusAtFirstRefresh = window_.focus();
    return note("BEFOREFIRSTREFRESH");
  }
  int32_t AFTERFIRSTREFRESH() override { return note("AFTERFIRSTREFRESH"); }
  int32_t REFRESHDISPLAY() override { return note(FORCERELOAD ? "REFRESHDISPLAY reload" : "REFRESHDISPLAY"); }
  int32_t FIELDEVENT() override {
    if (window_.field() == window_.number("?OK") && window_.event().code == event::kAccepted) {
      LOCALRESPONSE = completeWith;
      BREAKEXIT = 1;
    }
    return note("FIELDEVENT");
  }
  int32_t WINDOWEVENT() override {
    const Event& event = window_.event();
    if (event.code == event::kAlertKey) return note(fmt::format("WINDOWEVENT key {}", event.key));
    if (event.code == event::kCloseDown) return note("WINDOWEVENT close-down");
    return 0;
  }
  int32_t BEFORECLOSE() override { return note("BEFORECLOSE"); }
  int32_t AFTERCLOSE() override { return note("AFTERCLOSE"); }
  int32_t FINISH() override { return note("FINISH"); }

 private:
  int32_t note(std::string call) {
    calls_.push_back(std::move(call));
    return 0;
  }
  Window window_;
  std::string code_;
  std::vector<std::string>& calls_;
};

struct FormRun {
  std::vector<std::string> calls;
  int32_t request = -1, response = -1;
  int focus = 0;
  std::atomic<bool> done{false};
};

int openForm(HeadlessDriver& driver, FormRun& run, int32_t completeWith, bool f5) {
  return driver.open([&run, completeWith, f5] {
    gx_thred().REQUEST = 2;
    RecordingWindow form(run.calls);
    form.completeWith = completeWith;
    form.ALLOWF5REFRESH = f5;
    form.START();
    run.request = form.LOCALREQUEST;
    form.STOP();
    run.focus = form.focusAtFirstRefresh;
    run.response = gx_thred().RESPONSE;
    run.done = true;
  });
}

TEST(WindowHandler, RunsItsHandlersInOrderAndHandsBackTheResponse) {
  struct Case {
    int32_t completeWith;
    int32_t response;
  };
  for (const Case c : {Case{0, 2}, Case{1, 1}}) {
    HeadlessDriver driver;
    FormRun run;
    const int thread = openForm(driver, run, c.completeWith, false);
    const std::optional<WindowState> form = driver.waitWindow("Form");
    ASSERT_TRUE(form.has_value());
    ASSERT_TRUE(driver.press(form->id, "?OK"));
    joinThread(thread);
    EXPECT_EQ(run.request, 2);
    EXPECT_EQ(run.response, c.response);
    EXPECT_EQ(run.focus, 3);  // the first input that is neither disabled nor read-only
    const std::vector<std::string> expected{"BEFOREOPEN", "AFTEROPEN", "AFTERRESTORE", "BEFOREFIRSTREFRESH",
                                            "REFRESHDISPLAY", "AFTERFIRSTREFRESH", "FIELDEVENT", "REFRESHDISPLAY",
                                            "BEFORECLOSE", "AFTERCLOSE", "FINISH"};
    EXPECT_EQ(run.calls, expected);
  }
}

// F5 reloads only where the window allows it; F1 is taken by help before the
// window sees it; a close-down event is not for a procedure's window; a close
// request ends the window.
TEST(WindowHandler, StandardKeysAndCloseEvents) {
  for (const bool f5 : {false, true}) {
    HeadlessDriver driver;
    FormRun run;
    const int thread = openForm(driver, run, 0, f5);
    const std::optional<WindowState> form = driver.waitWindow("Form");
    ASSERT_TRUE(form.has_value());
    run.calls.clear();
    ASSERT_TRUE(driver.pressKey(form->id, {}, kKeyF5));
    ASSERT_TRUE(driver.pressKey(form->id, {}, kKeyF1));
    ASSERT_TRUE(driver.send(form->id, Event(event::kCloseDown, form->id)));
    EXPECT_TRUE(driver.window(form->id).has_value());
    ASSERT_TRUE(driver.closeWindow(form->id));
    joinThread(thread);
    std::vector<std::string> expected;
    if (f5) expected.push_back("REFRESHDISPLAY reload");
    expected.push_back("WINDOWEVENT key 116");
    expected.push_back("WINDOWEVENT key 112");
    expected.insert(expected.end(), {"BEFORECLOSE", "AFTERCLOSE", "FINISH"});
    EXPECT_EQ(run.calls, expected) << f5;
    EXPECT_EQ(run.response, 2);
  }
}

// A window that may not be opened (here: a handler refuses) still runs the
// close steps that do not need the window, and hands back "cancelled".
TEST(WindowHandler, AWindowThatDoesNotOpenStillFinishes) {
  class Refusing : public ZSWINDOWHANDLERCLASSTYPE {
   public:
    Refusing() : window_("Never") { WINDOW = &window_; }
    std::vector<std::string> calls;

   protected:
    int32_t BEFOREOPEN() override { return 1; }
    int32_t BEFORECLOSE() override { calls.push_back("BEFORECLOSE"); return 0; }
    int32_t FINISH() override { calls.push_back("FINISH"); return 0; }

   private:
    Window window_;
  };
  ASSERT_NE(adoptThread(), 0);
  Refusing refusing;
  refusing.START();
  refusing.STOP();
  EXPECT_FALSE(refusing.WINDOWOPENED);
  EXPECT_EQ(refusing.calls, std::vector<std::string>{"FINISH"});
  EXPECT_EQ(gx_thred().RESPONSE, 2);
  leaveThread();
}

// The size check of every refresh: a window that may not be resized springs
// back; one that may is laid out again and its RESIZE handler runs.
TEST(WindowHandler, TheSizeCheckSpringsBackOrLaysOut) {
  class Sized : public ZSWINDOWHANDLERCLASSTYPE {
   public:
    Sized() : window_("Sized") { WINDOW = &window_; }
    int resized = 0;

   protected:
    int32_t RESIZE() override {
      ++resized;
      return 0;
    }

   private:
    Window window_;
  };
  struct Case {
    uint8_t resizing;
    uint8_t autoLayout;
    int32_t width;  // after a drag to 150
    int resized;
  };
  const Case cases[] = {{0, 0, 100, 0}, {1, 0, 150, 1}, {2, 0, 100, 0}, {2, 1, 150, 1}, {3, 0, 150, 1}};
  for (const Case& c : cases) {
    Sized sized;
    sized.WINDOWRESIZING = c.resizing;
    gx_glob.gxAutoReSizeLayout = c.autoLayout;
    sized.WINDOWWIDTH = 100;
    sized.WINDOW->width = 150;
    EXPECT_EQ(sized.REFRESH(), 0);
    EXPECT_EQ(sized.WINDOW->width, c.width) << int(c.resizing) << int(c.autoLayout);
    EXPECT_EQ(sized.WINDOWWIDTH, c.width);
    EXPECT_EQ(sized.resized, c.resized);
  }
  gx_glob.gxAutoReSizeLayout = 0;
}

TEST(BrowseSettings, ARefreshDelayOfZeroBecomesOneAtTheNextChange) {
  for (const auto& [written, kept] : {std::pair{0, 1}, {-5, -5}, {25, 25}}) {
    zs_glob.zsRefreshDelay = written;
    ZSDEFAULTCHANGED(840);
    EXPECT_EQ(zs_glob.zsRefreshDelay, kept);
  }
  EXPECT_TRUE(ZSPREINIT());
  EXPECT_EQ(zs_glob.zsRefreshDelay, 1);
  zs_glob.zsRefreshDelay = 25;
}

}  // namespace
}  // namespace corvane::testing
