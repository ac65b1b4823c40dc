// The headless driver over the published screen.
#include "runtime/ui/headless_driver.h"

namespace corvane {
namespace {

using Clock = std::chrono::steady_clock;

// Waits until Done answers true, re-checking at each screen change.
bool waitFor(const std::function<bool()>& done, HeadlessDriver::Limit limit) {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    const uint64_t version = screenVersion();
    if (done()) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    waitScreenChange(version, std::min(left, std::chrono::milliseconds(50)));
  }
}

}  // namespace

HeadlessDriver::HeadlessDriver() { attachScreen(true); }

HeadlessDriver::~HeadlessDriver() { attachScreen(false); }

int HeadlessDriver::open(std::function<void()> procedure) { return startThread(std::move(procedure)); }

std::optional<WindowState> HeadlessDriver::waitWindow(const std::function<bool(const WindowState&)>& match,
                                                       Limit limit) {
  std::optional<WindowState> found;
  waitFor(
      [&] {
        const std::vector<WindowState> windows = screenWindows();
        for (auto it = windows.rbegin(); it != windows.rend(); ++it)
          if (match(*it)) {
            found = *it;
            return true;
          }
        return false;
      },
      limit);
  if (found) return settled(found->id, limit);
  return found;
}

std::optional<WindowState> HeadlessDriver::waitWindow(std::string_view title, Limit limit) {
  return waitWindow([&](const WindowState& state) { return state.title == title; }, limit);
}

std::optional<WindowState> HeadlessDriver::settled(int32_t id, Limit limit) {
  std::optional<WindowState> state;
  waitFor(
      [&] {
        state = screenWindow(id);
        if (!state) return true;
        const ThreadProgress progress = threadProgress(state->thread);
        return progress.waiting || progress.ended;
      },
      limit);
  return screenWindow(id);
}

std::optional<WindowState> HeadlessDriver::window(int32_t id) const { return screenWindow(id); }

std::optional<ControlState> HeadlessDriver::control(int32_t id, std::string_view name) const {
  const std::optional<WindowState> state = screenWindow(id);
  if (!state) return std::nullopt;
  for (const ControlState& control : state->controls)
    if (control.name == name) return control;
  return std::nullopt;
}

std::string HeadlessDriver::shows(int32_t id, std::string_view name) const {
  const std::optional<ControlState> found = control(id, name);
  if (!found) return {};
  if (found->kind == "check" || found->kind == "option") return found->value;
  return found->text;
}

bool HeadlessDriver::send(int32_t id, Event event, Limit limit) {
  const std::optional<WindowState> state = screenWindow(id);
  if (!state) return false;
  event.window = id;
  event.serial = nextEventSerial();
  const int thread = state->thread;
  if (!postEvent(thread, event)) return false;
  return waitFor(
      [&] {
        const ThreadProgress progress = threadProgress(thread);
        return progress.ended || (progress.lastSerial >= event.serial && progress.waiting);
      },
      limit);
}

namespace {

// An event for a named control of a window; nothing when there is no such control.
std::optional<Event> controlEvent(const HeadlessDriver& driver, int32_t id, std::string_view name, int32_t code) {
  const std::optional<ControlState> found = driver.control(id, name);
  if (!found) return std::nullopt;
  return Event(code, id, found->number);
}

}  // namespace

bool HeadlessDriver::type(int32_t id, std::string_view name, std::string_view text) {
  std::optional<Event> event = controlEvent(*this, id, name, event::kAccepted);
  if (!event) return false;
  event->text = text;
  return send(id, *event);
}

bool HeadlessDriver::press(int32_t id, std::string_view name) {
  const std::optional<Event> event = controlEvent(*this, id, name, event::kAccepted);
  return event && send(id, *event);
}

bool HeadlessDriver::check(int32_t id, std::string_view name, bool on) {
  std::optional<Event> event = controlEvent(*this, id, name, event::kAccepted);
  if (!event) return false;
  event->text = on ? "1" : "0";
  return send(id, *event);
}

bool HeadlessDriver::choose(int32_t id, std::string_view option, std::string_view value) {
  return type(id, option, value);
}

bool HeadlessDriver::pickRow(int32_t id, std::string_view list, int row) {
  std::optional<Event> event = controlEvent(*this, id, list, event::kNewSelection);
  if (!event) return false;
  event->value = row;
  return send(id, *event);
}

bool HeadlessDriver::pickTab(int32_t id, std::string_view sheet, int tab) { return pickRow(id, sheet, tab); }

bool HeadlessDriver::pickItem(int32_t id, std::string_view item) {
  const std::optional<WindowState> state = screenWindow(id);
  if (!state) return false;
  for (const ControlState& control : state->controls)
    if ((control.kind == "item" || control.kind == "tool") && control.text == item)
      return send(id, Event(event::kAccepted, id, control.number));
  return false;
}

bool HeadlessDriver::pressKey(int32_t id, std::string_view name, int32_t key, int32_t keyState) {
  std::optional<Event> event =
      name.empty() ? std::optional<Event>(Event(event::kAlertKey, id)) : controlEvent(*this, id, name, event::kAlertKey);
  if (!event) return false;
  event->key = key;
  event->keyState = keyState;
  return send(id, *event);
}

bool HeadlessDriver::scroll(int32_t id, std::string_view list, int32_t code) {
  const std::optional<Event> event = controlEvent(*this, id, list, code);
  return event && send(id, *event);
}

bool HeadlessDriver::showRows(int32_t id, std::string_view list, int rows) {
  std::optional<Event> event = controlEvent(*this, id, list, event::kSized);
  if (!event) return false;
  event->value = rows;
  return send(id, *event);
}

bool HeadlessDriver::closeWindow(int32_t id) { return send(id, Event(event::kCloseWindow, id)); }

bool HeadlessDriver::answer(std::string_view button, Limit limit) {
  const std::optional<WindowState> box =
      waitWindow([](const WindowState& state) { return state.kind == "message"; }, limit);
  if (!box) return false;
  for (const ControlState& control : box->controls)
    if (control.kind == "button" && control.text == button)
      return send(box->id, Event(event::kAccepted, box->id, control.number), limit);
  return false;
}

bool HeadlessDriver::waitClosed(int32_t id, Limit limit) {
  return waitFor([&] { return !screenWindow(id).has_value(); }, limit);
}

std::vector<WindowState> dialogsSince(uint64_t version) {
  std::vector<WindowState> dialogs;
  for (const ScreenChange& change : screenChangesSince(version))
    if (change.kind == ScreenChange::Kind::Opened && change.state.kind == "message") dialogs.push_back(change.state);
  return dialogs;
}

std::string dialogText(const WindowState& dialog) {
  for (const ControlState& control : dialog.controls)
    if (control.name == "?Text") return control.text;
  return {};
}

}  // namespace corvane
