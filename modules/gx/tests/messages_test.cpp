// The message window, the questions built on it, error frames and the busy
// cursor, worked through the headless driver.
#include "modules/gx/tests/ui_fixture.h"

#include <chrono>

namespace corvane::testing {
namespace {

using Messages = UiServices;

TEST_F(Messages, EachButtonSetAnswersWithThePressedButton) {
  struct Case {
    std::string name;
    std::function<int()> ask;
    std::vector<std::string> buttons;
    std::string title;
    std::string press;
    int answer;
  };
  const std::vector<Case> cases = {
      {"message", [] { GXMESSAGE("Stock taken."); return 0; }, {"&Ok"}, "[Tester] Attention!", "&Ok", 0},
      {"confirm yes", [] { return static_cast<int>(GXCONFIRM("Delete it?")); }, {"&Yes", "&No"},
       "[Tester] Confirm", "&Yes", 1},
      {"confirm no", [] { return static_cast<int>(GXCONFIRM("Delete it?", "Orders")); }, {"&Yes", "&No"},
       "[Tester] Orders", "&No", 0},
      {"three yes", [] { return static_cast<int>(GXCONFIRMCANCEL("Save it?")); }, {"&Yes", "&No", "&Cancel"},
       "[Tester] Cancel", "&Yes", 1},
      {"three no", [] { return static_cast<int>(GXCONFIRMCANCEL("Save it?")); }, {"&Yes", "&No", "&Cancel"},
       "[Tester] Cancel", "&No", 2},
      {"three cancel", [] { return static_cast<int>(GXCONFIRMCANCEL("Save it?")); }, {"&Yes", "&No", "&Cancel"},
       "[Tester] Cancel", "&Cancel", 3},
      {"blank title", [] { return static_cast<int>(GXCONFIRM("Go?", "")); }, {"&Yes", "&No"}, "[Tester] ", "&Yes",
       1},
  };
  for (const Case& c : cases) {
    int answer = -1;
    bool active = false;
    const int thread = run([&] { answer = c.ask(); });
    const std::optional<WindowState> box = dialog();
    ASSERT_TRUE(box) << c.name;
    EXPECT_EQ(box->buttons, c.buttons) << c.name;
    EXPECT_EQ(box->title, c.title) << c.name;
    active = GXMESSAGEACTIVE(true);
    EXPECT_FALSE(GXCANOPENMDI(true)) << c.name;  // the modal message window closes the gate
    EXPECT_TRUE(driver_.answer(c.press)) << c.name;
    finish(thread);
    EXPECT_TRUE(active) << c.name;
    EXPECT_EQ(answer, c.answer) << c.name;
    EXPECT_FALSE(GXMESSAGEACTIVE(true)) << c.name;
  }
}

TEST_F(Messages, AQuestionRefusesItsCloseBoxAndAMessageClosesWithNothing) {
  int16_t question = -1;
  int16_t message = -1;
  const int thread = run([&] {
    question = gxShowMessage("Go on?", "Q", MessageIcon::Question, kButtonsYesNo, kButtonNo, 0);
    message = gxShowMessage("Done.", "M", MessageIcon::Exclamation, kButtonsOk, kButtonOk, 0);
  });
  std::optional<WindowState> box = dialog();
  ASSERT_TRUE(box);
  EXPECT_TRUE(driver_.closeWindow(box->id));
  EXPECT_TRUE(driver_.window(box->id).has_value());  // still open
  EXPECT_TRUE(driver_.answer("&No"));
  box = driver_.waitWindow("[Tester] M");
  ASSERT_TRUE(box);
  EXPECT_TRUE(driver_.closeWindow(box->id));
  finish(thread);
  EXPECT_EQ(question, kButtonNo);
  EXPECT_EQ(message, 0);
}

TEST_F(Messages, AQuestionWithATimeLimitCountsDownAndAnswersNo) {
  bool answer = true;
  const auto started = std::chrono::steady_clock::now();
  const int thread = run([&] { answer = GXCONFIRM("Carry on?", "Timed", 2); });
  const std::optional<WindowState> box = dialog();
  ASSERT_TRUE(box);
  const std::optional<ControlState> line = driver_.control(box->id, "?AutoClose");
  ASSERT_TRUE(line);
  EXPECT_FALSE(line->hidden);
  EXPECT_EQ(line->text, "This dialog will close in 2 seconds.");
  EXPECT_TRUE(driver_.waitWindow([&](const WindowState& state) {
    return state.id == box->id && driver_.shows(state.id, "?AutoClose") == "This dialog will close in 1 seconds.";
  }));
  EXPECT_TRUE(driver_.waitClosed(box->id));
  finish(thread);
  EXPECT_FALSE(answer);
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1900));
}

TEST_F(Messages, LinesBreakAtLineFeedsAndAtMostThirtyTwoShow) {
  std::string text;
  for (int line = 1; line <= 40; ++line) text += "line " + std::to_string(line) + "\n";
  text += std::string(60, 'w') + " tail";
  const int thread = run([&] { GXMESSAGE(text); });
  const std::optional<WindowState> box = dialog();
  ASSERT_TRUE(box);
  EXPECT_EQ(driver_.shows(box->id, "?Line1"), "line 1");
  EXPECT_EQ(driver_.shows(box->id, "?Line32"), "line 32");
  EXPECT_EQ(driver_.shows(box->id, "?Text"), text);
  EXPECT_TRUE(driver_.answer("&Ok"));
  finish(thread);

  const int wrapped = run([] { GXMESSAGE("short\r\n" + std::string(52, 'x') + "yz and more"); });
  const std::optional<WindowState> second = dialog();
  ASSERT_TRUE(second);
  EXPECT_EQ(driver_.shows(second->id, "?Line1"), "short");
  EXPECT_EQ(driver_.shows(second->id, "?Line2"), std::string(52, 'x'));
  EXPECT_EQ(driver_.shows(second->id, "?Line3"), "yz and more");
  EXPECT_TRUE(driver_.control(second->id, "?Line4")->hidden);
  EXPECT_TRUE(driver_.answer("&Ok"));
  finish(wrapped);
}

TEST_F(Messages, InhibitInsideAnErrorFrameSilencesMessagesButNotQuestions) {
  bool asked = false;
  const int thread = run([&] {
    GXBEGINERRORFRAME("Scheduling works orders");
    GXDISPLAYERROR(0, "xpRun: No route [W1]", -12);
    GXMESSAGE("not shown");
    GXDISPLAYERROR(0, "xpRun: No route [W2]", -12);
    asked = GXCONFIRM("Still asked?");
    GXENDERRORFRAME();
    GXMESSAGE("shown again");
  });
  std::optional<WindowState> box = dialog();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->buttons, (std::vector<std::string>{"&Ok", "&Inhibit"}));
  const std::optional<ControlState> contexts = driver_.control(box->id, "?Contexts");
  ASSERT_TRUE(contexts);
  EXPECT_FALSE(contexts->hidden);
  ASSERT_EQ(contexts->rows.size(), 1u);
  EXPECT_EQ(contexts->rows[0][0], "Scheduling works orders");
  EXPECT_EQ(contexts->selected, 1);
  EXPECT_TRUE(driver_.answer("&Inhibit"));
  box = driver_.waitWindow("[Tester] Confirm");
  ASSERT_TRUE(box);
  EXPECT_TRUE(driver_.answer("&Yes"));
  box = driver_.waitWindow("[Tester] Attention!");
  ASSERT_TRUE(box);
  EXPECT_EQ(driver_.shows(box->id, "?Text"), "shown again");
  EXPECT_TRUE(driver_.answer("&Ok"));
  finish(thread);
  EXPECT_TRUE(asked);
  EXPECT_EQ(shown_.messages().size(), 3u);  // the first error, the question, the last message
}

TEST_F(Messages, WithNobodyToAnswerAQuestionAnswersNoAtOnce) {
  attachScreen(false);
  EXPECT_FALSE(GXCONFIRM("Anyone there?"));
  EXPECT_EQ(GXCONFIRMCANCEL("Anyone there?"), 3);
  GXENDERRORFRAME();  // no frame open: reported
  ASSERT_EQ(shown_.messages().size(), 3u);
  EXPECT_EQ(shown_.messages()[0].text, "Anyone there?");
  ASSERT_EQ(shown_.errors().size(), 1u);
  EXPECT_EQ(shown_.errors()[0].cause, "gxEndErrorFrame: Called out of context");
  EXPECT_EQ(shown_.errors()[0].code, -9);
}

TEST_F(Messages, TheBusyCursorFollowsItsCount) {
  GXCURSORSETBUSY();
  GXCURSORSETBUSY();
  EXPECT_TRUE(busyCursorShown());
  EXPECT_EQ(GXCURSORNORMAL(), 2);
  EXPECT_FALSE(busyCursorShown());
  GXCURSORREVERT(2);
  EXPECT_TRUE(busyCursorShown());
  EXPECT_EQ(gxCursorBusyCount(), 2);
  GXCURSORRESTORE();
  EXPECT_TRUE(busyCursorShown());
  GXCURSORRESTORE();
  EXPECT_FALSE(busyCursorShown());
  GXCURSORRESTORE();  // without a set: below 0, normal cursor
  EXPECT_EQ(gxCursorBusyCount(), -1);
  EXPECT_FALSE(busyCursorShown());
  GXCURSORSETBUSY();
  EXPECT_EQ(gxCursorBusyCount(), 0);
  EXPECT_TRUE(busyCursorShown());
  GXCURSORNORMAL();
  EXPECT_TRUE(GXCANOPENMDI(true));
  EXPECT_FALSE(GXCANOPENMDI(false));  // on the frame's own thread
  GXDISABLEOPENMDI();
  EXPECT_FALSE(GXCANOPENMDI(true));
  GXENABLEOPENMDI();
}

}  // namespace
}  // namespace corvane::testing
