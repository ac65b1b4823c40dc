// Windows: definition, open and close on the owning thread, the accept loop with
// its default processing and accept-all pass, what events carry into controls,
// actions from other threads, and the published state.
#include <algorithm>
#include <atomic>
#include <mutex>
#include <stdexcept>

#include "runtime/core/picture.h"
#include "runtime/core/text.h"
#include "runtime/ui/screen_detail.h"

namespace corvane {

using ui_detail::kWindowActionEvent;

namespace {

// A value as a control or list cell shows it: through its picture, without the
// blanks that pad it on the right.
std::string shownText(std::string_view value, std::string_view picture) {
  return std::string(clip(formatPicture(value, picture)));
}

// The windows of one thread, oldest first; the last takes the thread's events.
struct UiThread {
  std::vector<Window*> stack;
};

struct Registry {
  std::mutex mutex;
  std::map<int32_t, Window*> windows;
  std::atomic<int32_t> lastId{0};
};

Registry& registry() {
  static Registry state;
  return state;
}

bool isInput(ControlKind kind) {
  switch (kind) {
    case ControlKind::Entry: case ControlKind::Check: case ControlKind::Option: case ControlKind::List:
    case ControlKind::Combo: case ControlKind::Spin: case ControlKind::TextBox:
      return true;
    default:
      return false;
  }
}

bool takesText(ControlKind kind) {
  return kind == ControlKind::Entry || kind == ControlKind::Combo || kind == ControlKind::Spin ||
         kind == ControlKind::TextBox;
}

constexpr std::string_view kKindNames[] = {"prompt", "string", "entry", "button", "check", "option", "radio",
                                           "list", "combo", "spin", "sheet", "tab", "group", "text", "image",
                                           "progress", "region", "item", "tool"};

ControlState controlState(const Control& control) {
  ControlState state;
  state.number = control.number;
  state.name = control.name;
  state.kind = std::string(controlKindName(control.kind));
  state.parent = control.parent;
  state.text = control.text;
  if (control.use) state.value = *control.use;
  if (control.kind == ControlKind::Radio) state.value = control.value;  // what choosing it puts in its option
  // An entry shows its variable through its picture: what the procedure put
  // there last, or what the user typed, which went into the variable at once.
  if (takesText(control.kind) && control.use) state.text = shownText(*control.use, control.picture);
  state.hidden = control.hidden;
  state.disabled = control.disabled;
  state.readOnly = control.readOnly;
  state.selected = control.selected;
  if (control.kind == ControlKind::Check && control.use) state.selected = *control.use == control.trueValue ? 1 : 0;
  state.choice = control.choice;
  state.tooltip = control.tooltip;
  state.fillColour = control.fillColour;
  state.progress = control.progress;
  state.alertKeys = control.alertKeys;
  if (!control.from) return state;
  state.firstRow = control.firstRow;
  state.visibleRows = control.visibleRows;
  state.rowCount = static_cast<int>(control.from->rows.size());
  const std::optional<ListFormat> format = parseListFormat(control.format);
  if (format) {
    state.columns = format->columns;
    for (const ListColumn& column : format->columns) state.headings.push_back(column.heading);
  }
  const auto& rows = control.from->rows;
  for (int row = std::max(control.firstRow, 1);
       row <= static_cast<int>(rows.size()) && row < control.firstRow + control.visibleRows; ++row) {
    const std::vector<std::string>& fields = rows[row - 1];
    const auto fieldText = [&](int field) {
      return field >= 1 && field <= static_cast<int>(fields.size()) ? fields[field - 1] : std::string();
    };
    std::vector<std::string> shown;
    int level = 0;
    if (!format || format->columns.empty()) {
      shown.push_back(fieldText(1));
    } else {
      for (const ListColumn& column : format->columns) {
        shown.push_back(shownText(fieldText(column.field), column.picture));
        if (column.tree) level = std::atoi(fieldText(column.field + 1).c_str());
      }
    }
    state.rows.push_back(std::move(shown));
    state.levels.push_back(level);
  }
  return state;
}

// The first row that shows a full view of a list's loaded rows.
int lastFirstRow(const Control& list) {
  return std::max(1, static_cast<int>(list.from->rows.size()) - std::max(list.visibleRows, 1) + 1);
}

// Moves a list's view over its loaded rows for a scroll event; other events
// leave it.
void scrollList(Control& list, int32_t code, int64_t value) {
  const int page = std::max(list.visibleRows, 1);
  int first = list.firstRow;
  switch (code) {
    case event::kScrollUp: first -= 1; break;
    case event::kScrollDown: first += 1; break;
    case event::kPageUp: first -= page; break;
    case event::kPageDown: first += page; break;
    case event::kScrollTop: first = 1; break;
    case event::kScrollBottom: first = lastFirstRow(list); break;
    case event::kScrollDrag: first = static_cast<int>(std::clamp<int64_t>(value, 1, lastFirstRow(list))); break;
    default: return;
  }
  list.firstRow = std::clamp(first, 1, lastFirstRow(list));
}

}  // namespace

std::string_view controlKindName(ControlKind kind) { return kKindNames[static_cast<int>(kind)]; }

struct Window::Pending {
  std::mutex mutex;
  std::vector<std::function<void(Window&)>> actions;
};

Window::Window(std::string title, std::string kind)
    : title(std::move(title)), kind_(std::move(kind)), pending_(std::make_shared<Pending>()) {}

Window::~Window() {
  if (isOpen()) close();
}

int Window::add(ControlKind kind, std::string name, std::string text, int parent) {
  Control control;
  control.number = controlCount() + 1;
  control.name = std::move(name);
  control.kind = kind;
  control.text = std::move(text);
  control.parent = parent;
  controls_.push_back(std::move(control));
  return controls_.back().number;
}

int Window::bind(ControlKind kind, std::string name, std::string& use, std::string text, int parent) {
  const int added = add(kind, std::move(name), std::move(text), parent);
  controls_.back().use = &use;
  if (takesText(kind)) controls_.back().text = use;
  return added;
}

Control& Window::control(int number) {
  if (number < 1 || number > controlCount()) throw std::out_of_range("no such control");
  return controls_[number - 1];
}

Control& Window::control(std::string_view name) { return control(number(name)); }

int Window::number(std::string_view name) const {
  for (const Control& control : controls_)
    if (control.name == name) return control.number;
  return 0;
}

void Window::open() {
  if (isOpen()) return;
  UiThread& thread = threadBlock<UiThread>();
  id_ = ++registry().lastId;
  thread_ = threadNumber();
  owner_ = thread.stack.empty() ? 0 : thread.stack.back()->id();
  thread.stack.push_back(this);
  {
    std::lock_guard lock(registry().mutex);
    registry().windows[id_] = this;
  }
  started_ = false;
  closing_ = false;
  outcome_ = Outcome::Default;
  event_ = Event();
  if (timer_ > 0) corvane::setTimer(id_, timer_);
  postEvent(0, Event(event::kOpenWindow, id_));
  publish();
}

void Window::close() {
  if (!isOpen()) return;
  const int32_t id = id_;
  corvane::setTimer(id, 0);
  while (discardEvent([id](const Event& e) { return e.window == id; })) {
  }
  std::vector<Window*>& stack = threadBlock<UiThread>().stack;
  stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
  {
    std::lock_guard lock(registry().mutex);
    registry().windows.erase(id);
  }
  ui_detail::withdrawWindow(id);
  id_ = 0;
  pass_.clear();
  passRunning_ = false;
  if (!stack.empty()) stack.back()->publish();
}

void Window::setTimer(int32_t ticks) {
  timer_ = std::max(ticks, 0);
  if (isOpen() && threadNumber() == thread_) corvane::setTimer(id_, timer_);
}


std::optional<Event> Window::nextEvent(std::optional<std::chrono::milliseconds> limit) {
  const auto deadline = limit ? std::chrono::steady_clock::now() + *limit : std::chrono::steady_clock::time_point::max();
  // Events for this window, and those for the thread when it is the top one;
  // decided before the wait, as the filter runs inside the queue's lock.
  const bool top = topWindow() == this;
  const int32_t id = id_;
  const EventFilter filter = [id, top](const Event& e) { return e.window == id || (top && e.window == 0); };
  for (;;) {
    const bool waiting = !peekEvent(filter).has_value();
    if (waiting) {
      publish(true);
      ui_detail::reportProgress(thread_, true, 0);
    }
    std::optional<std::chrono::milliseconds> left;
    if (limit)
      left = std::max(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()),
                      std::chrono::milliseconds(0));
    std::optional<Event> next = waitEvent(filter, left);
    if (!next) return std::nullopt;
    if (next->code == kWindowActionEvent) {
      runActions();
      ui_detail::reportProgress(thread_, false, next->serial);
      continue;
    }
    intake(*next);
    event_ = *next;
    setCurrentEvent(*next);
    ui_detail::reportProgress(thread_, false, next->serial);
    return next;
  }
}

// What an event from outside carries goes into its control before the
// procedure sees the event: typed text, a check's state, a radio's value, a row,
// a tab.
void Window::intake(Event& event) {
  if (event.control < 1 || event.control > controlCount()) return;
  Control& target = controls_[event.control - 1];
  if (event.code == event::kAccepted && event.serial != 0) {
    if (takesText(target.kind)) {
      target.text = event.text;
      if (target.use) *target.use = event.text;
    } else if (target.kind == ControlKind::Check && target.use) {
      const bool on = event.text.empty() ? *target.use != target.trueValue : event.text == "1";
      *target.use = on ? target.trueValue : target.falseValue;
    } else if (target.kind == ControlKind::Option && target.use) {
      *target.use = event.text;
    }
  } else if (event.code == event::kSized && event.serial != 0 && target.from) {
    target.visibleRows = static_cast<int>(event.value);  // the rows the screen has room for
  } else if (event.code == event::kNewSelection && event.serial != 0) {
    if (target.kind == ControlKind::Sheet) {
      target.choice = static_cast<int>(event.value);
    } else {
      target.selected = static_cast<int>(event.value);
      // The view follows the selection, so that the chosen row shows.
      if (target.from && target.selected > 0) {
        const int page = std::max(target.visibleRows, 1);
        if (target.selected < target.firstRow) target.firstRow = target.selected;
        if (target.selected >= target.firstRow + page) target.firstRow = target.selected - page + 1;
      }
    }
  }
}

// A list over a queue scrolls over the queue's rows by itself; a procedure that
// loads its rows page by page cycles the scroll events and moves them itself.
void Window::defaultAction(const Event& event) {
  if (event.code == event::kCloseWindow || event.code == event::kCloseDown) closing_ = true;
  if (event.control >= 1 && event.control <= controlCount() && controls_[event.control - 1].from)
    scrollList(controls_[event.control - 1], event.code, event.value);
}

bool Window::accept() {
  if (!isOpen()) return false;
  if (started_) {
    if (outcome_ == Outcome::Break) return false;
    if (outcome_ == Outcome::Default) defaultAction(event_);
    if (closing_) return false;
  }
  started_ = true;
  outcome_ = Outcome::Default;
  if (passRunning_) {
    if (!pass_.empty()) {
      const int next = pass_.front();
      pass_.erase(pass_.begin());
      event_ = Event(event::kAccepted, id_, next);
    } else {
      passRunning_ = false;
      event_ = Event(event::kCompleted, id_);
    }
    setCurrentEvent(event_);
    return true;
  }
  return nextEvent().has_value();
}

void Window::selectAll() {
  pass_.clear();
  for (const Control& c : controls_)
    if (isInput(c.kind) && !c.hidden && !c.disabled) pass_.push_back(c.number);
  passRunning_ = true;
}

void Window::select(int control) {
  focus_ = control;
  pass_.clear();
  passRunning_ = false;
}

void Window::post(int32_t code, int control) { postEvent(thread_, Event(code, id_, control)); }

void Window::perform(std::function<void(Window&)> action) {
  if (!isOpen() || threadNumber() == thread_) {
    action(*this);
    return;
  }
  {
    std::lock_guard lock(pending_->mutex);
    pending_->actions.push_back(std::move(action));
  }
  postEvent(thread_, Event(kWindowActionEvent, id_));
}

void Window::runActions() {
  std::vector<std::function<void(Window&)>> actions;
  {
    std::lock_guard lock(pending_->mutex);
    actions.swap(pending_->actions);
  }
  for (auto& action : actions) action(*this);
}

WindowState Window::state() const {
  WindowState state;
  state.id = id_;
  state.thread = thread_;
  state.owner = owner_;
  state.title = title;
  state.kind = kind_;
  state.hidden = hidden;
  state.iconised = iconised;
  state.maximised = maximised;
  state.modal = owner_ != 0;
  state.timer = timer_;
  state.focus = focus_;
  state.besideWindow = besideWindow;
  state.besideControl = besideControl;
  state.buttons = buttons;
  for (const Control& control : controls_) state.controls.push_back(controlState(control));
  return state;
}

void Window::publish(bool waiting) const {
  if (!isOpen()) return;
  WindowState published = state();
  published.waiting = waiting;
  ui_detail::publishWindow(published);
}

Window* topWindow() {
  const std::vector<Window*>& stack = threadBlock<UiThread>().stack;
  return stack.empty() ? nullptr : stack.back();
}

Window* findWindow(int32_t id) {
  std::lock_guard lock(registry().mutex);
  const auto found = registry().windows.find(id);
  return found == registry().windows.end() ? nullptr : found->second;
}

}  // namespace corvane
