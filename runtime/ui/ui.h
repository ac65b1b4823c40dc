// The window model: windows owned by procedure threads, their controls numbered
// in definition order and named ("?OK"), the events and the accept loop, lists
// fed from queues through list-format strings, message boxes and pop-up menus.
// Each window publishes its state as plain data (WindowState) whenever its
// thread waits for the next event; events from outside arrive only through the
// owning thread's event queue.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/threads/threads.h"

namespace corvane {

// ---- Controls
enum class ControlKind {
  Prompt, String, Entry, Button, Check, Option, Radio, List, Combo, Spin,
  Sheet, Tab, Group, TextBox, Image, Progress, Region, MenuItem, ToolButton
};
std::string_view controlKindName(ControlKind kind);

// The rows a list, combo or drop shows: the fields of each loaded row as texts.
// Lists show only the rows the procedure loaded.
struct ListQueue {
  std::vector<std::vector<std::string>> rows;
};

// One column of a list-format string.
struct ListColumn {
  int width = 0;
  char justification = 'L';
  std::string heading;
  std::string picture;
  int field = 0;        // the queue field it shows (1-based)
  bool tree = false;    // its next field holds the row's tree level
  bool resizable = false;
  int group = 0;        // 1-based group it belongs to, 0 none
  bool operator==(const ListColumn&) const = default;
};
struct ListGroup {
  std::string heading;
};
struct ListFormat {
  std::vector<ListColumn> columns;
  std::vector<ListGroup> groups;
};
// Reads a list-format string ("10C|FM~Id~@n02@96L|M~Window~C@s64@"); nothing
// when it breaks the grammar.
std::optional<ListFormat> parseListFormat(std::string_view format);

struct Control {
  int number = 0;
  std::string name;        // "?OK"
  ControlKind kind = ControlKind::Prompt;
  int parent = 0;          // the sheet, group or option it sits in; 0 the window
  std::string text;        // caption; an entry's screen text
  std::string* use = nullptr;  // the variable its value is bound to
  std::string picture;
  bool hidden = false;
  bool disabled = false;
  bool readOnly = false;
  std::string trueValue = "1";   // a check's values
  std::string falseValue = "0";
  std::string value;             // a radio's value
  // Lists.
  ListQueue* from = nullptr;
  std::string format;
  int selected = 0;        // selected row, 0 none
  int visibleRows = 10;
  int firstRow = 1;        // first row shown
  int choice = 0;          // a sheet's selected tab (1-based)
  int32_t fillColour = -1;
  int32_t textColour = -1;
  std::string tooltip;
  std::string helpKeyword;   // "~closeZTTHREADVIEWER": names the control to window hooks and help
  std::vector<int32_t> alertKeys;
  int64_t progress = 0;
  int32_t x = 0, y = 0, width = 0, height = 0;
  std::string fontName;
  int32_t fontSize = 0, fontColour = 0, fontStyle = 0;
};

// Events from outside carry into their control, before the procedure sees them:
// accepted the typed text (entry, combo, spin, text box), the new state ("1" or
// "0") of a check or the value of an option's radio; new selection the row of a
// list or the tab of a sheet; sized on a list the rows the screen has room for.

// What one control shows, as published.
struct ControlState {
  int number = 0;
  std::string name;
  std::string kind;
  int parent = 0;
  std::string text;        // caption, or the entry's screen text
  std::string value;       // the bound variable's value
  bool hidden = false, disabled = false, readOnly = false;
  int selected = 0, choice = 0, firstRow = 0, visibleRows = 0;  // selected: 1 for a check that is on
  int rowCount = 0;                             // rows the list's queue holds
  std::vector<std::string> headings;            // list columns
  std::vector<ListColumn> columns;
  std::vector<std::vector<std::string>> rows;   // the list rows shown, as displayed
  std::vector<int> levels;                      // tree level of each shown row
  std::string tooltip;
  int32_t fillColour = -1;
  int64_t progress = 0;
  std::vector<int32_t> alertKeys;
  bool operator==(const ControlState&) const = default;
};

// A window as published: everything a screen needs to draw it.
struct WindowState {
  int32_t id = 0;
  int thread = 0;
  int32_t owner = 0;
  std::string title;
  std::string kind;        // "window", "message", "popup"
  bool hidden = false, iconised = false, maximised = false, modal = false;
  bool waiting = false;    // its thread waits for the next event in its loop
  int32_t timer = 0;
  int focus = 0;           // the control the procedure selected, 0 none
  // Where a window without a position of its own goes: beside this control of
  // that window (0: nowhere in particular).
  int32_t besideWindow = 0;
  int besideControl = 0;
  std::vector<ControlState> controls;
  std::vector<std::string> buttons;   // a message box's buttons, a pop-up's items
  bool operator==(const WindowState&) const = default;
};

// ---- Windows
enum class Outcome { Default, Cycle, Break };

class Window {
 public:
  explicit Window(std::string title, std::string kind = "window");
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Definition: controls are numbered 1, 2, ... in the order they are added.
  int add(ControlKind kind, std::string name, std::string text = {}, int parent = 0);
  int bind(ControlKind kind, std::string name, std::string& use, std::string text = {}, int parent = 0);
  Control& control(int number);
  Control& control(std::string_view name);
  int number(std::string_view name) const;  // 0 when none
  int controlCount() const { return static_cast<int>(controls_.size()); }

  // Opens the window on the calling thread, on top of the thread's windows (it
  // takes the thread's events until it closes); it receives the open event.
  void open();
  void close();
  bool isOpen() const { return id_ != 0; }
  int32_t id() const { return id_; }
  int thread() const { return thread_; }

  // The accept loop: while (window.accept()) { switch (window.event().code) ... }
  // Each call first ends the previous event with its default processing unless
  // the procedure cycled it, and ends the loop after a break or a close.
  bool accept();
  const Event& event() const { return event_; }
  int field() const { return event_.control; }
  void cycle() { outcome_ = Outcome::Cycle; }
  void breakLoop() { outcome_ = Outcome::Break; }
  // The next event for this window, after publishing its state; for loops that
  // do their own default processing (waits, yields). Nothing when Limit passed.
  std::optional<Event> nextEvent(std::optional<std::chrono::milliseconds> limit = std::nullopt);
  // The default processing of an event: a close request closes the loop.
  void defaultAction(const Event& event);
  bool closing() const { return closing_; }

  // Re-sends accepted to every input control in order and ends in completed,
  // unless a handler selects a control on the way.
  void selectAll();
  bool acceptAllPass() const { return !pass_.empty() || passRunning_; }
  void select(int control);
  int focus() const { return focus_; }
  void post(int32_t code, int control = 0);

  // Window properties.
  std::string title;
  bool hidden = false, iconised = false, maximised = false, maximiseBox = true;
  bool resizable = false, immediate = false, mdiChild = true, active = false, alwaysOnTop = false;
  std::string icon;
  std::string helpKeyword;
  int32_t fillColour = -1;
  int32_t x = 0, y = 0, width = 0, height = 0;
  int32_t besideWindow = 0;   // published as WindowState's
  int besideControl = 0;
  std::string fontName;
  int32_t fontSize = 0, fontColour = 0, fontStyle = 0;
  std::vector<std::string> buttons;   // message box buttons, pop-up items
  void setTimer(int32_t ticks);
  int32_t timer() const { return timer_; }

  // Runs Action on the window's own thread: at once when called there, else at
  // the owner's next event wait.
  void perform(std::function<void(Window&)> action);

  // The state as published now (also readable by the owner at any time).
  WindowState state() const;
  // Publishes the state now (the accept loop does it before each wait).
  void publish(bool waiting = false) const;

 private:
  void intake(Event& event);
  void runActions();

  std::string kind_;
  std::vector<Control> controls_;
  int32_t id_ = 0;
  int thread_ = 0;
  int32_t owner_ = 0;
  int32_t timer_ = 0;
  Event event_;
  Outcome outcome_ = Outcome::Default;
  bool started_ = false;
  bool closing_ = false;
  bool passRunning_ = false;
  std::vector<int> pass_;
  int focus_ = 0;
  struct Pending;
  std::shared_ptr<Pending> pending_;
};

// The calling thread's top window (the one its events go to); nullptr when none.
Window* topWindow();
// The open window with that id, or nullptr; use it on its own thread or under
// the run lock.
Window* findWindow(int32_t id);

// ---- The screen: what is published, for the bridge and the headless driver
// A screen is attached while someone can answer (a browser, the headless
// driver); without one, message boxes and pop-ups end at their time limit.
void attachScreen(bool attached);
bool screenAttached();
// The mouse cursor the screen shows: the wait cursor while Busy.
void showBusyCursor(bool busy);
bool busyCursorShown();

struct ScreenChange {
  enum class Kind { Opened, Changed, Closed };
  uint64_t version = 0;
  Kind kind = Kind::Changed;
  WindowState state;
};
// Every window open now, oldest first.
std::vector<WindowState> screenWindows();
std::optional<WindowState> screenWindow(int32_t id);
uint64_t screenVersion();
// The changes after Version (at most the last 1024).
std::vector<ScreenChange> screenChangesSince(uint64_t version);
// The changes after Version, or nothing when the journal no longer reaches back
// that far (a follower then starts again from screenWindows()).
std::optional<std::vector<ScreenChange>> screenChangesAfter(uint64_t version);
// Waits until the screen's version passes Version; false at the limit.
bool waitScreenChange(uint64_t version, std::chrono::milliseconds limit);
// What a thread's loops have done with the events the driver posted.
struct ThreadProgress {
  uint64_t lastSerial = 0;   // the last posted event taken
  bool waiting = false;      // it waits for its next event
  bool ended = false;
};
ThreadProgress threadProgress(int thread);
// Numbers events posted from outside, so that the driver can tell when a thread
// has taken them.
uint64_t nextEventSerial();

// ---- Desktop actions: done by the browser that shows the screen
struct DesktopAction {
  enum class Kind { OpenAddress, Mail, Dial, Download };
  Kind kind = Kind::OpenAddress;
  std::string target;    // the web address, e-mail address, number, or the file to download
  std::string subject;   // an e-mail's subject; a download's file name as offered
  std::string body;      // an e-mail's text
};
// Hands the action to the attached screen; false when no screen is attached.
bool requestDesktopAction(DesktopAction action);
// The actions requested since the last call, oldest first (the screen's side).
std::vector<DesktopAction> takeDesktopActions();

// ---- Dialogs that block the calling thread until answered
// Button numbers of a message box are their positions (1-based); the answer is
// DefaultButton when nobody answers within LimitTicks (0: at once when no
// screen is attached, never otherwise).
int messageBox(std::string_view text, std::string_view caption, const std::vector<std::string>& buttons,
               int defaultButton, int32_t limitTicks = 0);
// Items "a|-|b|~c": "-" a separator, "~" disabled. The chosen item's number,
// counted without separators; 0 for none.
int popupMenu(std::string_view items, int32_t limitTicks = 0);

}  // namespace corvane
