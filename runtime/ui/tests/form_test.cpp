// A form with a sheet of two tabs, entries, a check, an option, a list over a
// queue and a nested modal window, driven end to end through the headless driver.
#include <gtest/gtest.h>

#include <cctype>

#include "runtime/ui/headless_driver.h"

namespace corvane {
namespace {

struct Saved {
  bool completed = false;
  std::string name, city, vip, kind;
  std::vector<std::vector<std::string>> contacts;
  std::vector<int> tabsSeen;
};

// Edits one contact's name in a modal window on the caller's thread.
bool editContact(std::string& contact) {
  std::string edited = contact;
  Window dialog("Contact");
  dialog.bind(ControlKind::Entry, "?ContactName", edited);
  dialog.add(ControlKind::Button, "?OK", "OK");
  dialog.open();
  bool saved = false;
  while (dialog.accept()) {
    if (dialog.event().code == event::kAccepted && dialog.field() == dialog.number("?OK")) {
      saved = true;
      dialog.breakLoop();
    }
  }
  dialog.close();
  if (saved) contact = edited;
  return saved;
}

void customerForm(Saved& saved) {
  std::string name = "Acme", city, vip = "0", kind = "C";
  ListQueue contacts{{{"1", "Ann", "0"}, {"2", "Bob", "1"}, {"3", "Cy", "1"}}};
  Window form("Customer");
  const int sheet = form.add(ControlKind::Sheet, "?Sheet");
  const int general = form.add(ControlKind::Tab, "?TabGeneral", "&General", sheet);
  const int people = form.add(ControlKind::Tab, "?TabContacts", "&Contacts", sheet);
  form.add(ControlKind::Prompt, "?NamePrompt", "&Name:", general);
  form.bind(ControlKind::Entry, "?Name", name, {}, general);
  form.bind(ControlKind::Entry, "?City", city, {}, general);
  form.bind(ControlKind::Check, "?Vip", vip, "&VIP", general);
  const int option = form.bind(ControlKind::Option, "?Kind", kind, "Kind", general);
  form.control(form.add(ControlKind::Radio, "?KindCustomer", "Customer", option)).value = "C";
  form.control(form.add(ControlKind::Radio, "?KindSupplier", "Supplier", option)).value = "S";
  const int list = form.add(ControlKind::List, "?Contacts", {}, people);
  form.control(list).from = &contacts;
  form.control(list).format = "20R~No~@n02@80LT~Name~@s20@";
  form.control(list).visibleRows = 2;
  form.add(ControlKind::Button, "?Edit", "&Edit");
  form.add(ControlKind::Button, "?OK", "OK");
  form.add(ControlKind::Button, "?Cancel", "Cancel");
  form.control(sheet).choice = 1;
  form.open();
  while (form.accept()) {
    const Event& e = form.event();
    if (e.code == event::kCompleted) {
      saved.completed = true;
      form.breakLoop();
    } else if (e.code == event::kNewSelection && e.control == sheet) {
      saved.tabsSeen.push_back(form.control(sheet).choice);
    } else if (e.code == event::kAccepted) {
      const std::string& pressed = form.control(e.control).name;
      if (pressed == "?Name" && name.empty()) {
        form.select(e.control);  // stays on the field: the accept-all pass stops here
      } else if (pressed == "?City") {
        for (char& c : city) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      } else if (pressed == "?OK") {
        form.selectAll();
      } else if (pressed == "?Cancel") {
        form.breakLoop();
      } else if (pressed == "?Edit") {
        const int row = form.control(list).selected;
        if (row > 0) editContact(contacts.rows[row - 1][1]);
      }
    }
  }
  form.close();
  saved.name = name;
  saved.city = city;
  saved.vip = vip;
  saved.kind = kind;
  saved.contacts = contacts.rows;
  (void)people;
}

TEST(Form, IsDrivenEndToEndThroughTheHeadlessDriver) {
  HeadlessDriver driver;
  Saved saved;
  const int thread = driver.open([&] { customerForm(saved); });
  const std::optional<WindowState> form = driver.waitWindow("Customer");
  ASSERT_TRUE(form.has_value());
  const int32_t id = form->id;
  EXPECT_EQ(driver.shows(id, "?Name"), "Acme");
  EXPECT_EQ(driver.shows(id, "?NamePrompt"), "&Name:");
  EXPECT_EQ(driver.shows(id, "?Vip"), "0");

  ASSERT_TRUE(driver.type(id, "?City", "Leeds"));
  EXPECT_EQ(driver.shows(id, "?City"), "LEEDS");  // the procedure's change shows
  ASSERT_TRUE(driver.check(id, "?Vip", true));
  EXPECT_EQ(driver.shows(id, "?Vip"), "1");
  ASSERT_TRUE(driver.choose(id, "?Kind", "S"));

  ASSERT_TRUE(driver.pickTab(id, "?Sheet", 2));
  const std::optional<ControlState> list = driver.control(id, "?Contacts");
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(list->headings, (std::vector<std::string>{"No", "Name"}));
  ASSERT_EQ(list->rows.size(), 2u);  // the list shows its visible rows only
  EXPECT_EQ(list->rows[0], (std::vector<std::string>{"01", "Ann"}));
  EXPECT_EQ(list->levels, (std::vector<int>{0, 1}));

  // The nested modal window takes the thread's events until it closes.
  ASSERT_TRUE(driver.pickRow(id, "?Contacts", 2));
  ASSERT_TRUE(driver.press(id, "?Edit"));
  const std::optional<WindowState> contact = driver.waitWindow("Contact");
  ASSERT_TRUE(contact.has_value());
  EXPECT_TRUE(contact->modal);
  EXPECT_EQ(driver.shows(contact->id, "?ContactName"), "Bob");
  ASSERT_TRUE(driver.type(contact->id, "?ContactName", "Robert"));
  ASSERT_TRUE(driver.press(contact->id, "?OK"));
  ASSERT_TRUE(driver.waitClosed(contact->id));
  EXPECT_EQ(driver.settled(id)->controls[driver.control(id, "?Contacts")->number - 1].rows[1][1], "Robert");

  // OK with a blank name stops at the name; with a name it completes the window.
  ASSERT_TRUE(driver.type(id, "?Name", ""));
  ASSERT_TRUE(driver.press(id, "?OK"));
  EXPECT_TRUE(driver.window(id).has_value());
  ASSERT_TRUE(driver.type(id, "?Name", "Zeta Ltd"));
  ASSERT_TRUE(driver.press(id, "?OK"));
  ASSERT_TRUE(driver.waitClosed(id));
  joinThread(thread);

  EXPECT_TRUE(saved.completed);
  EXPECT_EQ(saved.name, "Zeta Ltd");
  EXPECT_EQ(saved.city, "LEEDS");
  EXPECT_EQ(saved.vip, "1");
  EXPECT_EQ(saved.kind, "S");
  EXPECT_EQ(saved.contacts[1][1], "Robert");
  EXPECT_EQ(saved.tabsSeen, std::vector<int>{2});
}

TEST(Form, ACloseRequestEndsTheLoopAndAMessageBoxWaitsForItsAnswer) {
  HeadlessDriver driver;
  int answered = -1;
  bool closed = false;
  const int thread = driver.open([&] {
    Window window("Ask");
    window.add(ControlKind::Button, "?Ask", "Ask");
    window.open();
    while (window.accept())
      if (window.event().code == event::kAccepted)
        answered = messageBox("Delete it?", "Confirm", {"&Yes", "&No"}, 2);
    closed = window.closing();
    window.close();
  });
  const std::optional<WindowState> window = driver.waitWindow("Ask");
  ASSERT_TRUE(window.has_value());
  ASSERT_TRUE(driver.press(window->id, "?Ask"));
  ASSERT_TRUE(driver.answer("&Yes"));
  ASSERT_TRUE(driver.closeWindow(window->id));
  joinThread(thread);
  EXPECT_EQ(answered, 1);
  EXPECT_TRUE(closed);
}

TEST(Form, APopupMenuAnswersTheChosenItemCountedWithoutSeparators) {
  HeadlessDriver driver;
  int chosen = -1;
  const int thread = driver.open([&] { chosen = popupMenu("Cancel|-|Reset|~Change|-|Search"); });
  const std::optional<WindowState> popup =
      driver.waitWindow([](const WindowState& state) { return state.kind == "popup"; });
  ASSERT_TRUE(popup.has_value());
  EXPECT_FALSE(driver.pickItem(popup->id, "Nothing"));
  ASSERT_TRUE(driver.pickItem(popup->id, "Search"));
  joinThread(thread);
  EXPECT_EQ(chosen, 4);
}

// Without a screen nobody can answer: the box ends at its limit with its default.
TEST(Dialogs, WithoutAScreenAMessageBoxEndsAtItsLimitWithItsDefault) {
  ASSERT_FALSE(screenAttached());
  int atOnce = -1, atLimit = -1;
  const int thread = startThread([&] {
    atOnce = messageBox("Go on?", "Confirm", {"Yes", "No"}, 2);
    atLimit = messageBox("Go on?", "Confirm", {"Yes", "No"}, 2, 3);
  });
  joinThread(thread);
  EXPECT_EQ(atOnce, 2);
  EXPECT_EQ(atLimit, 2);
}

TEST(Windows, ActionsFromAnotherThreadRunOnTheOwningThread) {
  HeadlessDriver driver;
  int ranOn = 0;
  const int owner = driver.open([&] {
    Window window("Owner");
    window.open();
    while (window.accept()) {
    }
    window.close();
  });
  const std::optional<WindowState> state = driver.waitWindow("Owner");
  ASSERT_TRUE(state.has_value());
  {
    RunLockHold hold;
    findWindow(state->id)->perform([&](Window& window) {
      ranOn = threadNumber();
      window.title = "Renamed";
    });
  }
  ASSERT_TRUE(driver.waitWindow("Renamed").has_value());
  EXPECT_EQ(ranOn, owner);
  ASSERT_TRUE(driver.closeWindow(state->id));
  joinThread(owner);
}

// The list shows the rows the screen has room for; scrolling is the procedure's
// to do, and an alert key arrives with its code and shift state.
TEST(Form, ListsScrollAsTheProcedureLoadsAndAlertKeysArriveWithTheirCodes) {
  HeadlessDriver driver;
  std::vector<std::pair<int32_t, int32_t>> keys;
  const int thread = driver.open([&] {
    ListQueue rows{{{"a"}, {"b"}, {"c"}, {"d"}}};
    Window window("Rows");
    const int list = window.add(ControlKind::List, "?List");
    window.control(list).from = &rows;
    window.control(list).alertKeys = {118};
    window.open();
    while (window.accept()) {
      const Event& e = window.event();
      Control& shown = window.control(list);
      if (e.code == event::kScrollDown && shown.firstRow + shown.visibleRows <= static_cast<int>(rows.rows.size()))
        ++shown.firstRow;
      if (e.code == event::kAlertKey) keys.emplace_back(e.key, e.keyState);
    }
    window.close();
  });
  const std::optional<WindowState> window = driver.waitWindow("Rows");
  ASSERT_TRUE(window.has_value());
  ASSERT_TRUE(driver.showRows(window->id, "?List", 2));
  EXPECT_EQ(driver.control(window->id, "?List")->rows.size(), 2u);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(driver.scroll(window->id, "?List", event::kScrollDown));
  const std::optional<ControlState> list = driver.control(window->id, "?List");
  EXPECT_EQ(list->firstRow, 3);
  EXPECT_EQ(list->rows, (std::vector<std::vector<std::string>>{{"c"}, {"d"}}));
  ASSERT_TRUE(driver.pressKey(window->id, "?List", 118, 0x200));
  ASSERT_TRUE(driver.closeWindow(window->id));
  joinThread(thread);
  EXPECT_EQ(keys, (std::vector<std::pair<int32_t, int32_t>>{{118, 0x200}}));
}

TEST(ListFormats, ColumnsGroupsFieldsAndPictures) {
  const std::optional<ListFormat> format =
      parseListFormat("10C|FM~Id~@n02@[96L|M~Window~C@s64@*80L(2)|M~Name~C(0)@s32@]~Both~#9#20LI@s20@");
  ASSERT_TRUE(format.has_value());
  ASSERT_EQ(format->columns.size(), 4u);
  EXPECT_EQ(format->columns[0].heading, "Id");
  EXPECT_EQ(format->columns[0].picture, "n02");
  EXPECT_EQ(format->columns[1].group, 1);
  EXPECT_EQ(format->columns[2].field, 7);  // the column before takes 5 fields: "*"
  EXPECT_EQ(format->columns[3].field, 9);
  EXPECT_EQ(format->groups[0].heading, "Both");
  EXPECT_FALSE(parseListFormat("L10").has_value());
  EXPECT_FALSE(parseListFormat("10L~open").has_value());
}

// A list over a queue scrolls over its rows by itself and shows its selected
// row; a procedure that cycles the scroll events keeps the view where it is.
TEST(Lists, ScrollOverTheirQueueAndFollowTheSelection) {
  HeadlessDriver driver;
  ListQueue rows;
  for (int row = 1; row <= 30; ++row) rows.rows.push_back({std::to_string(row)});
  const int thread = driver.open([&] {
    Window window("Rows");
    const int list = window.add(ControlKind::List, "?List");
    window.control(list).from = &rows;
    window.control(list).visibleRows = 5;
    window.add(ControlKind::List, "?Paged");  // pages itself: cycles its scroll events
    window.control("?Paged").from = &rows;
    window.control("?Paged").visibleRows = 5;
    window.open();
    while (window.accept())
      if (window.field() == window.number("?Paged") && window.event().code != event::kCloseWindow) window.cycle();
    window.close();
  });
  const std::optional<WindowState> window = driver.waitWindow("Rows");
  ASSERT_TRUE(window.has_value());
  const int32_t id = window->id;
  struct Step {
    int32_t code;
    int expectedFirst;
  };
  for (const Step& step : std::vector<Step>{{event::kScrollDown, 2}, {event::kPageDown, 7}, {event::kScrollBottom, 26},
                                            {event::kPageDown, 26}, {event::kScrollUp, 25}, {event::kScrollTop, 1},
                                            {event::kScrollUp, 1}}) {
    ASSERT_TRUE(driver.scroll(id, "?List", step.code));
    EXPECT_EQ(driver.control(id, "?List")->firstRow, step.expectedFirst) << step.code;
  }
  ASSERT_TRUE(driver.send(id, [&] {
    Event drag(event::kScrollDrag, id, driver.control(id, "?List")->number);
    drag.value = 99;
    return drag;
  }()));
  EXPECT_EQ(driver.control(id, "?List")->firstRow, 26);
  ASSERT_TRUE(driver.pickRow(id, "?List", 3));
  EXPECT_EQ(driver.control(id, "?List")->firstRow, 3);
  ASSERT_TRUE(driver.pickRow(id, "?List", 20));
  const std::optional<ControlState> list = driver.control(id, "?List");
  EXPECT_EQ(list->firstRow, 16);
  EXPECT_EQ(list->rowCount, 30);
  EXPECT_EQ(list->rows.back(), std::vector<std::string>{"20"});

  ASSERT_TRUE(driver.scroll(id, "?Paged", event::kPageDown));
  EXPECT_EQ(driver.control(id, "?Paged")->firstRow, 1);
  ASSERT_TRUE(driver.closeWindow(id));
  joinThread(thread);
}

// A follower of the journal that fell too far behind is told to start again
// from the whole screen rather than handed a journal with a hole in it.
TEST(Screen, AFollowerTooFarBehindStartsAgainFromTheWholeScreen) {
  ASSERT_GT(adoptThread(), 0);
  Window window("Busy");
  window.open();
  const uint64_t start = screenVersion();
  for (int change = 1; change <= 1100; ++change) {
    window.title = std::to_string(change);
    window.publish();
  }
  EXPECT_FALSE(screenChangesAfter(start).has_value());
  const std::optional<std::vector<ScreenChange>> recent = screenChangesAfter(screenVersion() - 1);
  ASSERT_TRUE(recent.has_value());
  ASSERT_EQ(recent->size(), 1u);
  EXPECT_EQ(recent->front().state.title, "1100");
  window.close();
  leaveThread();
}

}  // namespace
}  // namespace corvane
