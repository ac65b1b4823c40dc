// Editing typed values through the headless driver: a form's ellipsis opens the
// customer owner's editor on the form's own thread, as a nested modal window
// placed beside the field, and the value accepted there comes back (packed back
// for a packed value); a protected selection is refused or asked about first.
#include <gtest/gtest.h>

#include <string>

#include "modules/zv/glob.h"
#include "modules/gx/tests/ui_fixture.h"
#include "modules/zv/tests/customer_owner.h"
#include "modules/zv/zv.h"

namespace corvane::testing {
namespace {

using namespace std::string_literals;

// What the form's thread did.
struct Edited {
  uint8_t accepted = 0;
  int32_t value = 12;
  std::string packed = "\x0C\0\0\0junk"s + std::string(56, ' ');
  std::string text = "Acme Engineering";
  int thread = 0;
};

class Editing : public UiServices {
 protected:
  void SetUp() override {
    UiServices::SetUp();
    zv_glob.zvLongNameStart = "[";
    zv_glob.zvLongNameEnd = "]";
    ZVUNFORMAT(0, 0);
  }
  void TearDown() override {
    zv_glob = ZvGlob{};
    ZVUNFORMAT(0, 0);
    UiServices::TearDown();
  }

  // Opens form "Order" with the customer's entry focused and its ellipsis; the
  // ellipsis edits the value (packed or native) and ends the form.
  int openForm(bool packed, uint8_t viewOnly = 0, bool positions = false) {
    return run([this, packed, viewOnly, positions] {
      Window form("Order");
      const int entry = form.bind(ControlKind::Entry, "?Customer", edited_.text);
      form.add(ControlKind::Button, "?CustomerEdit", "...");
      if (positions) {
        form.x = 100;
        form.y = 50;
        Control& field = form.control(entry);
        field.x = 20, field.y = 30, field.width = 120, field.height = 14;
      }
      form.open();
      form.select(entry);
      edited_.thread = threadNumber();
      while (form.accept()) {
        if (form.event().code != event::kAccepted || form.field() != form.number("?CustomerEdit")) continue;
        edited_.accepted = packed ? ZVPACKEDEDIT(kTypeCustomer, edited_.packed, edited_.text, "Customer", viewOnly)
                                  : ZVEDIT(kTypeCustomer, edited_.value, edited_.text, "Customer", viewOnly);
        form.breakLoop();
      }
      form.close();
    });
  }
  std::optional<WindowState> editor() { return driver_.waitWindow("Select Customer"); }
  // Presses the form's ellipsis once the form is there; the form as it showed.
  std::optional<WindowState> pressEllipsis() {
    std::optional<WindowState> form = driver_.waitWindow("Order");
    if (!form || !driver_.press(form->id, "?CustomerEdit")) return std::nullopt;
    return form;
  }

  CustomerOwner owner_;
  Edited edited_;
};

TEST_F(Editing, TheEditorOpensOnTheFormsThreadBesideTheField) {
  const int thread = openForm(false);
  const std::optional<WindowState> form = pressEllipsis();
  ASSERT_TRUE(form);
  const std::optional<WindowState> shown = editor();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->thread, form->thread);  // a nested modal window of the form's thread
  EXPECT_TRUE(shown->modal);
  EXPECT_EQ(shown->besideWindow, form->id);
  EXPECT_EQ(shown->besideControl, form->focus);
  EXPECT_EQ(driver_.shows(shown->id, "?Pick"), "12");
  ASSERT_TRUE(driver_.type(shown->id, "?Pick", "13"));
  ASSERT_TRUE(driver_.press(shown->id, "?OK"));
  finish(thread);
  EXPECT_EQ(owner_.editThread, edited_.thread);
  EXPECT_EQ(owner_.editTitle, "Customer");
  EXPECT_TRUE(edited_.accepted);
  EXPECT_EQ(edited_.value, 13);
  EXPECT_EQ(edited_.text, "Brixton Tools     [BT]");
}

TEST_F(Editing, APackedValueIsPackedBackOnlyWhenAccepted) {
  for (const bool accept : {true, false}) {
    edited_ = Edited{};
    const std::string before = edited_.packed;
    const int thread = openForm(true);
    const std::optional<WindowState> form = pressEllipsis();
    ASSERT_TRUE(form);
    const std::optional<WindowState> shown = editor();
    ASSERT_TRUE(shown);
    EXPECT_EQ(owner_.editValueSize, 4u);  // the owner gets a LONG made from the first bytes
    EXPECT_EQ(owner_.editValue, "12");
    ASSERT_TRUE(driver_.type(shown->id, "?Pick", "13"));
    ASSERT_TRUE(driver_.press(shown->id, accept ? "?OK" : "?Cancel"));
    finish(thread);
    EXPECT_EQ(edited_.accepted, accept);
    EXPECT_EQ(edited_.packed, accept ? "\x0D\0\0\0"s + std::string(60, ' ') : before);
  }
}

TEST_F(Editing, AFormThatPublishesPositionsPlacesTheEditorAtTheFieldsEdge) {
  const int thread = openForm(false, 0, true);
  const std::optional<WindowState> form = pressEllipsis();
  ASSERT_TRUE(form);
  const std::optional<WindowState> shown = editor();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->besideWindow, 0);  // placed by position, not left to the screen
  const FocusRect origin = zvEditOrigin();
  EXPECT_EQ(origin.window, form->id);
  EXPECT_EQ(origin.x, 120);
  EXPECT_EQ(origin.y, 80);
  EXPECT_EQ(origin.width, 120);
  EXPECT_EQ(origin.height, 14);
  ASSERT_TRUE(driver_.press(shown->id, "?Cancel"));
  finish(thread);
  EXPECT_FALSE(edited_.accepted);

  // Docking off: the editor stays where it opens.
  zv_glob.zvDockEditWindows = 0;
  const int again = openForm(false);
  const std::optional<WindowState> second = pressEllipsis();
  ASSERT_TRUE(second);
  const std::optional<WindowState> undocked = editor();
  ASSERT_TRUE(undocked);
  EXPECT_EQ(undocked->besideWindow, 0);
  ASSERT_TRUE(driver_.press(undocked->id, "?Cancel"));
  finish(again);
}

TEST_F(Editing, AProtectedSelection) {
  // Viewing refused: a message, no editor.
  zv_glob.zvAllowDrillThrough = 0;
  int thread = openForm(false, 1);
  std::optional<WindowState> form = pressEllipsis();
  ASSERT_TRUE(form);
  std::optional<WindowState> box = dialog();
  ASSERT_TRUE(box);
  EXPECT_EQ(dialogText(*box),
            "You are not allowed to view the detail of a protected selection.\n"
            "See your supervisor if you need to be able to do this.");
  ASSERT_TRUE(driver_.answer("&Ok"));
  finish(thread);
  EXPECT_FALSE(edited_.accepted);
  EXPECT_EQ(owner_.editThread, 0);

  // Changes allowed: the question decides.
  struct Case {
    std::string press;
    std::string title;
    uint8_t viewOnly;
    std::string value;  // what the editor was given
    std::string text;   // the form's text when the editor opened
  };
  const std::vector<Case> cases = {
      {"&Yes", "Customer", 1, "12", "Acme Engineering"},
      {"&No", "Customer [Allow Changes]", 0, "12", "Acme Engineering"},
      {"&Cancel", "Customer [Cleared and Allow Changes]", 0, "0", ""},
  };
  zv_glob.zvAllowDrillThrough = 1;
  zv_glob.zvAllowChanges = 1;
  for (const Case& c : cases) {
    edited_ = Edited{};
    owner_.editThread = 0;
    thread = openForm(false, 1);
    form = pressEllipsis();
    ASSERT_TRUE(form);
    box = dialog();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->title, "[Tester] View Selection Details?");
    EXPECT_EQ(box->buttons, (std::vector<std::string>{"&Yes", "&No", "&Cancel"}));
    ASSERT_TRUE(driver_.answer(c.press)) << c.press;
    const std::optional<WindowState> shown = editor();
    ASSERT_TRUE(shown) << c.press;
    EXPECT_EQ(owner_.editTitle, c.title);
    EXPECT_EQ(owner_.editViewOnly, c.viewOnly);
    EXPECT_EQ(owner_.editValue, c.value);
    ASSERT_TRUE(driver_.press(shown->id, "?Cancel"));
    finish(thread);
    EXPECT_EQ(edited_.text, c.text) << c.press;
  }
}

}  // namespace
}  // namespace corvane::testing
