// The headless driver: a test opens a procedure on its thread and works its
// windows as a user would, through the published state and the owning thread's
// event queue, without a browser.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/ui/ui.h"

namespace corvane {

class HeadlessDriver {
 public:
  using Limit = std::chrono::milliseconds;
  static constexpr Limit kLimit{5000};

  HeadlessDriver();   // attaches a screen: dialogs wait for answers
  ~HeadlessDriver();  // detaches it
  HeadlessDriver(const HeadlessDriver&) = delete;
  HeadlessDriver& operator=(const HeadlessDriver&) = delete;

  // Starts Procedure on a procedure thread of its own; its number.
  int open(std::function<void()> procedure);

  // The newest open window that Match takes, once there is one.
  std::optional<WindowState> waitWindow(const std::function<bool(const WindowState&)>& match, Limit limit = kLimit);
  std::optional<WindowState> waitWindow(std::string_view title, Limit limit = kLimit);
  // Waits until the window's thread waits for its next event.
  std::optional<WindowState> settled(int32_t window, Limit limit = kLimit);
  // The window as it is published now.
  std::optional<WindowState> window(int32_t window) const;
  // What a control shows: an entry its screen text, a check or option its value,
  // anything else its text; empty when no such control.
  std::string shows(int32_t window, std::string_view control) const;
  std::optional<ControlState> control(int32_t window, std::string_view control) const;

  // Each acts as the user would and returns once the owning thread has taken
  // the event and waits again (false at the limit or for an unknown control).
  bool type(int32_t window, std::string_view control, std::string_view text);
  bool press(int32_t window, std::string_view control);
  bool check(int32_t window, std::string_view control, bool on);
  bool choose(int32_t window, std::string_view option, std::string_view value);
  bool pickRow(int32_t window, std::string_view list, int row);
  bool pickTab(int32_t window, std::string_view sheet, int tab);
  bool pickItem(int32_t window, std::string_view item);  // a menu, tool-bar or pop-up item by its text
  // A key on a control (0: the window), with its shift state: an alert key.
  bool pressKey(int32_t window, std::string_view control, int32_t key, int32_t keyState = 0);
  // Scrolls or pages a list (event::kScrollDown, kPageUp, ...); the procedure loads the rows.
  bool scroll(int32_t window, std::string_view list, int32_t code);
  // Tells a list how many rows the screen has room for.
  bool showRows(int32_t window, std::string_view list, int rows);
  bool closeWindow(int32_t window);
  // Presses the button of that text in the newest message box.
  bool answer(std::string_view button, Limit limit = kLimit);
  bool waitClosed(int32_t window, Limit limit = kLimit);
  // Posts Event to the window's thread and waits as the actions above do.
  bool send(int32_t window, Event event, Limit limit = kLimit);
};

// ---- Dialogs as the screen showed them, with or without a driver attached
// The message windows opened after Version (a screenVersion()), oldest first, as
// they showed when they opened; also those that closed at once because no
// screen was attached.
std::vector<WindowState> dialogsSince(uint64_t version);
// A message window's whole text: its "?Text" control.
std::string dialogText(const WindowState& dialog);

}  // namespace corvane
