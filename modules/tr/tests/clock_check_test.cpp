// The clock check through the headless driver: the first log-in's window, a
// clock ahead by more than a day and one behind by more than the skew asked
// about, answered Yes, No (the clock-setting window, then a second check) or
// Cancel; a clock within the skew, a station alone on its site and the agent
// pass unasked; with no screen the check goes on after one pass.
#include <atomic>
#include <chrono>

#include "modules/gx/gx.h"
#include "modules/gx/tests/shown_dialogs.h"
#include "modules/tr/tests/tr_fixture.h"
#include "modules/zx/glob.h"
#include "runtime/core/calendar.h"
#include "runtime/core/command_line.h"
#include "runtime/ui/headless_driver.h"

namespace corvane::testing {
namespace {

using namespace std::chrono_literals;

// References of a site where another station's session logged a clock Ticks
// after now (negative: before); the second read, after the clock was set,
// finds them agreeing.
struct Network {
  int32_t ticks = 0;
  bool sole = false;
  bool firstLogin = false;
  std::atomic<int> reads{0};
  TrClockReferences operator()() {
    TrClockReferences references;
    references.loginDate = firstLogin ? 0 : today();
    references.logoutDate = today();
    references.logoutClock = clockNow();
    references.soleLogin = sole;
    references.otherClockRecord = 1;
    references.otherDate = today();
    references.otherClock = clockNow();
    if (reads++ == 0) {
      const int64_t moment = int64_t{references.otherDate} * 8'640'000 + references.otherClock - 1 + ticks;
      references.otherDate = static_cast<int32_t>(moment / 8'640'000);
      references.otherClock = static_cast<int32_t>(moment % 8'640'000) + 1;
    }
    return references;
  }
};

class ClockCheck : public TrDataSet {
 protected:
  void TearDown() override {
    setCommandLine({});
    TrDataSet::TearDown();
  }
  // Runs the check on a thread of its own, answering its dialogs with Answer.
  static std::optional<bool> check(HeadlessDriver& driver, Network& network,
                                   const std::function<void(HeadlessDriver&)>& answer) {
    std::atomic<int> result{-1};
    const int thread = driver.open([&] { result = trCheckDateTime(std::ref(network)) ? 1 : 0; });
    answer(driver);
    joinThread(thread);
    if (result < 0) return std::nullopt;
    return result == 1;
  }
};

constexpr int32_t kDay = 8'640'000;

// The first log-in at a site shows "Verify Date and Time" with its reason: Ok
// and its own timer go on, Not Ok stops the start.
TEST_F(ClockCheck, TheFirstLoginShowsTheDateAndTimeToConfirm) {
  for (const auto& [button, expected] : {std::pair{"?Ok", true}, std::pair{"?NotOk", false}, std::pair{"", true}}) {
    HeadlessDriver driver;
    Network network;
    network.firstLogin = true;
    const std::string pressed = button;
    const std::optional<bool> result = check(driver, network, [&](HeadlessDriver& screen) {
      const std::optional<WindowState> window = screen.waitWindow("Verify Date and Time [First login]");
      ASSERT_TRUE(window.has_value());
      if (!pressed.empty()) ASSERT_TRUE(screen.press(window->id, pressed));
      else EXPECT_TRUE(screen.waitClosed(window->id, 10s));
    });
    EXPECT_EQ(result, expected) << button;
  }
}

// A clock more than a day ahead of the network's, or more than the skew behind
// it, is asked about: Yes goes on, Cancel stops, No shows the clock-setting
// window with the reference and checks again.
TEST_F(ClockCheck, AClockAheadOrBehindIsAskedAbout) {
  struct Case {
    int32_t ticks;
    std::string_view reason, answer;
    bool expected;
  };
  const int32_t skew = zx_glob.zxMaxClockSkew;
  for (const Case c : {Case{-kDay - 6000, "PC ahead of rest of network", "&Yes", true},
                       Case{-2 * kDay, "PC ahead of rest of network", "&Cancel", false},
                       Case{2 * skew, "PC behind rest of network", "&Yes", true},
                       Case{2 * skew, "PC behind rest of network", "&No", true}}) {
    HeadlessDriver driver;
    const ShownDialogs shown;
    Network network;
    network.ticks = c.ticks;
    const std::optional<bool> result = check(driver, network, [&](HeadlessDriver& screen) {
      ASSERT_TRUE(screen.answer(c.answer));
      if (c.answer != "&No") return;
      const std::optional<WindowState> setClock = screen.waitWindow("Set Clock");
      ASSERT_TRUE(setClock.has_value());
      ASSERT_TRUE(screen.press(setClock->id, "?OK"));
    });
    EXPECT_EQ(result, c.expected) << c.reason << c.answer;
    ASSERT_FALSE(shown.messages().empty());
    EXPECT_EQ(shown.messages().front().title, "System Clock Not Set");
    EXPECT_NE(shown.messages().front().text.find("[Reason: " + std::string(c.reason) + "]"), std::string::npos);
    EXPECT_EQ(network.reads, c.answer == "&No" ? 2 : 1);
  }
}

// Within a day ahead or the skew behind, alone on the site, or as the agent:
// nothing is asked.
TEST_F(ClockCheck, WithinTheLimitsAloneOrAsTheAgentNothingIsAsked) {
  struct Case {
    int32_t ticks;
    bool sole, agent;
  };
  const int32_t skew = zx_glob.zxMaxClockSkew;
  for (const Case c : {Case{-kDay + 6000, false, false}, Case{skew / 2, false, false}, Case{-2 * kDay, true, false},
                       Case{-2 * kDay, false, true}}) {
    if (c.agent) setCommandLine(std::vector<std::string>{"/Agent"});
    HeadlessDriver driver;
    const ShownDialogs shown;
    Network network;
    network.ticks = c.ticks;
    network.sole = c.sole;
    EXPECT_EQ(check(driver, network, [](HeadlessDriver&) {}), true) << c.ticks;
    EXPECT_TRUE(shown.messages().empty()) << c.ticks;
    setCommandLine({});
  }
}

// With nobody to answer, a skewed clock does not stop the station: one pass,
// the drift logged, and the start goes on.
TEST_F(ClockCheck, WithNoScreenTheCheckGoesOnAfterOnePass) {
  const ShownDialogs shown;
  Network network;
  network.ticks = -3 * kDay;
  bool result = false;
  onThread([&] { result = trCheckDateTime(std::ref(network)); });
  EXPECT_TRUE(result);
  EXPECT_EQ(network.reads, 1);
  EXPECT_TRUE(shown.messages().empty());
}

}  // namespace
}  // namespace corvane::testing
