// The screen protocol's contents: published windows as JSON, desktop actions
// checked before they reach the browser, and browser messages checked against
// the published screen before they become events.
#include "runtime/web/protocol.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

namespace corvane::web {
namespace {

using nlohmann::json;

// Sets Key only when Value differs from its type's default: the browser takes
// a missing field as its default, which keeps list updates small.
template <class T>
void put(json& object, const char* key, const T& value) {
  if (!(value == T{})) object[key] = value;
}

json controlJson(const ControlState& control) {
  json out{{"number", control.number}, {"kind", control.kind}};
  put(out, "name", control.name);
  put(out, "parent", control.parent);
  put(out, "text", control.text);
  put(out, "value", control.value);
  put(out, "hidden", control.hidden);
  put(out, "disabled", control.disabled);
  put(out, "readOnly", control.readOnly);
  put(out, "selected", control.selected);
  put(out, "choice", control.choice);
  put(out, "tooltip", control.tooltip);
  put(out, "progress", control.progress);
  put(out, "alertKeys", control.alertKeys);
  if (control.fillColour >= 0) out["fill"] = control.fillColour;
  if (control.kind == "list" || control.kind == "combo") {
    out["firstRow"] = control.firstRow;
    out["visibleRows"] = control.visibleRows;
    out["rowCount"] = control.rowCount;
    json columns = json::array();
    for (const ListColumn& column : control.columns) {
      json c{{"width", column.width}, {"justification", std::string(1, column.justification)}};
      put(c, "heading", column.heading);
      put(c, "tree", column.tree);
      put(c, "group", column.group);
      columns.push_back(std::move(c));
    }
    out["columns"] = std::move(columns);
    out["rows"] = control.rows;
    if (std::any_of(control.levels.begin(), control.levels.end(), [](int level) { return level != 0; }))
      out["levels"] = control.levels;
  }
  return out;
}

bool isOneOf(std::string_view kind, std::initializer_list<std::string_view> kinds) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// An integer field of a message, within [Low, High]; nothing when absent or not one.
std::optional<int64_t> integer(const json& message, const char* key, int64_t low, int64_t high) {
  const auto found = message.find(key);
  if (found == message.end() || !found->is_number_integer()) return std::nullopt;
  const int64_t value = found->get<int64_t>();
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::string safeNumber(std::string_view number) {
  std::string kept;
  for (char c : number)
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '*' || c == '#') kept += c;
  return kept;
}

bool hasControlCharacters(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

bool isWebAddress(std::string_view address) {
  std::string lower(address.substr(0, 8));
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  const bool web = lower.starts_with("http://") || lower.starts_with("https://");
  return web && !hasControlCharacters(address) && address.find(' ') == std::string_view::npos;
}

// The event codes of the scroll actions a list's scroll bar and keys send.
constexpr std::pair<std::string_view, int32_t> kScrollActions[] = {
    {"up", event::kScrollUp},     {"down", event::kScrollDown}, {"pageUp", event::kPageUp},
    {"pageDown", event::kPageDown}, {"top", event::kScrollTop},  {"bottom", event::kScrollBottom},
    {"to", event::kScrollDrag}};

class Translator {
 public:
  Translator(const json& message, const std::vector<WindowState>& windows) : message_(message), windows_(windows) {}

  Translation run() {
    const std::string& type = message_["type"].get_ref<const std::string&>();
    if (!findWindow()) return result_;
    if (type == "close") return post(Event(event::kCloseWindow, window_->id));
    if (type == "key") return key();
    if (!findControl()) return result_;
    if (type == "accept") return accept();
    if (type == "select") return select();
    if (type == "scroll") return scroll();
    if (type == "rows") return rows();
    return refuse(fmt::format("unknown message type \"{}\"", type));
  }

 private:
  Translation refuse(std::string reason) {
    result_.refusal = std::move(reason);
    return result_;
  }

  Translation post(Event event) {
    result_.thread = window_->thread;
    result_.event = std::move(event);
    return result_;
  }

  bool findWindow() {
    const std::optional<int64_t> id = integer(message_, "window", 1, INT32_MAX);
    if (!id) {
      refuse("message names no window");
      return false;
    }
    for (const WindowState& window : windows_)
      if (window.id == *id) window_ = &window;
    if (!window_ || window_->hidden) {
      refuse(fmt::format("no window {}", *id));
      return false;
    }
    // A thread takes events only for its newest window: the others wait behind it.
    for (const WindowState& window : windows_)
      if (window.thread == window_->thread && window.id > window_->id) {
        refuse(fmt::format("window {} waits for the window it opened", *id));
        return false;
      }
    return true;
  }

  bool findControl() {
    const std::optional<int64_t> number = integer(message_, "control", 1, INT32_MAX);
    if (!number || *number > static_cast<int64_t>(window_->controls.size())) {
      refuse(fmt::format("window {} has no such control", window_->id));
      return false;
    }
    control_ = &window_->controls[*number - 1];
    if (control_->hidden || control_->disabled) {
      refuse(fmt::format("control {} of window {} is not available", control_->number, window_->id));
      return false;
    }
    return true;
  }

  Event controlEvent(int32_t code) const { return Event(code, window_->id, control_->number); }

  Translation accept() {
    Event event = controlEvent(event::kAccepted);
    const std::string& kind = control_->kind;
    const auto text = message_.find("text");
    const bool hasText = text != message_.end() && text->is_string();
    if (isOneOf(kind, {"entry", "combo", "spin", "text"})) {
      if (!hasText) return refuse("typed text missing");
      if (control_->readOnly) return refuse(fmt::format("control {} is read-only", control_->number));
      event.text = text->get<std::string>();
      if (event.text.size() > kMaxTypedText) return refuse("typed text too long");
    } else if (kind == "check") {
      if (!hasText || (*text != "1" && *text != "0")) return refuse("a check takes \"1\" or \"0\"");
      event.text = text->get<std::string>();
    } else if (kind == "option") {
      if (!hasText) return refuse("an option takes the value of one of its radios");
      event.text = text->get<std::string>();
      const bool known = std::any_of(window_->controls.begin(), window_->controls.end(), [&](const ControlState& c) {
        return c.kind == "radio" && c.parent == control_->number && !c.disabled && !c.hidden && c.value == event.text;
      });
      if (!known) return refuse(fmt::format("option {} has no radio of that value", control_->number));
    } else if (!isOneOf(kind, {"button", "item", "tool"})) {
      return refuse(fmt::format("a {} control takes no accept", kind));
    }
    return post(std::move(event));
  }

  Translation select() {
    Event event = controlEvent(event::kNewSelection);
    int64_t last = 0;
    if (control_->kind == "sheet") {
      last = std::count_if(window_->controls.begin(), window_->controls.end(),
                           [&](const ControlState& c) { return c.kind == "tab" && c.parent == control_->number; });
    } else if (isOneOf(control_->kind, {"list", "combo"})) {
      last = control_->rowCount;
    } else {
      return refuse(fmt::format("a {} control has nothing to select", control_->kind));
    }
    const std::optional<int64_t> row = integer(message_, "row", 1, last);
    if (!row) return refuse(fmt::format("control {} has no row or tab like that", control_->number));
    event.value = *row;
    return post(std::move(event));
  }

  Translation scroll() {
    if (!isOneOf(control_->kind, {"list", "combo"})) return refuse("only lists scroll");
    const auto action = message_.find("action");
    if (action == message_.end() || !action->is_string()) return refuse("scroll without an action");
    for (const auto& [name, code] : kScrollActions) {
      if (*action != name) continue;
      Event event = controlEvent(code);
      if (code == event::kScrollDrag) {
        const std::optional<int64_t> row = integer(message_, "row", 1, std::max(control_->rowCount, 1));
        if (!row) return refuse("scroll to a row that is not there");
        event.value = *row;
      }
      return post(std::move(event));
    }
    return refuse("unknown scroll action");
  }

  Translation rows() {
    if (control_->kind != "list") return refuse("only lists take a number of rows");
    const std::optional<int64_t> rows = integer(message_, "rows", 1, kMaxVisibleRows);
    if (!rows) return refuse(fmt::format("a list shows 1 to {} rows", kMaxVisibleRows));
    Event event = controlEvent(event::kSized);
    event.value = *rows;
    return post(std::move(event));
  }

  Translation key() {
    const std::optional<int64_t> number = integer(message_, "control", 0, INT32_MAX);
    if (!number || *number > static_cast<int64_t>(window_->controls.size()))
      return refuse(fmt::format("window {} has no such control", window_->id));
    const std::optional<int64_t> key = integer(message_, "key", 1, 0xFFFF);
    const std::optional<int64_t> state = integer(message_, "state", 0, 0xFFFF);
    if (!key || !state) return refuse("a key press needs a key code and a key state");
    Event event(event::kAlertKey, window_->id, static_cast<int32_t>(*number));
    event.key = static_cast<int32_t>(*key);
    event.keyState = static_cast<int32_t>(*state);
    return post(std::move(event));
  }

  const json& message_;
  const std::vector<WindowState>& windows_;
  const WindowState* window_ = nullptr;
  const ControlState* control_ = nullptr;
  Translation result_;
};

}  // namespace

json windowJson(const WindowState& window) {
  json out{{"id", window.id}, {"thread", window.thread}, {"title", window.title}, {"kind", window.kind}};
  put(out, "owner", window.owner);
  put(out, "hidden", window.hidden);
  put(out, "iconised", window.iconised);
  put(out, "maximised", window.maximised);
  put(out, "modal", window.modal);
  put(out, "focus", window.focus);
  if (window.besideWindow != 0) out["beside"] = {{"window", window.besideWindow}, {"control", window.besideControl}};
  put(out, "buttons", window.buttons);
  json controls = json::array();
  for (const ControlState& control : window.controls) controls.push_back(controlJson(control));
  out["controls"] = std::move(controls);
  return out;
}

std::optional<json> actionJson(const DesktopAction& action, const std::string& downloadUrl, std::string& refusal) {
  switch (action.kind) {
    case DesktopAction::Kind::OpenAddress:
      if (!isWebAddress(action.target)) {
        refusal = fmt::format("not a web address: {}", action.target);
        return std::nullopt;
      }
      return json{{"type", "action"}, {"action", "open"}, {"address", action.target}};
    case DesktopAction::Kind::Mail:
      if (action.target.empty() || hasControlCharacters(action.target)) {
        refusal = "not an e-mail address";
        return std::nullopt;
      }
      return json{{"type", "action"}, {"action", "mail"}, {"to", action.target}, {"subject", action.subject},
                  {"body", action.body}};
    case DesktopAction::Kind::Dial:
      if (safeNumber(action.target).empty()) {
        refusal = fmt::format("not a telephone number: {}", action.target);
        return std::nullopt;
      }
      return json{{"type", "action"}, {"action", "dial"}, {"number", safeNumber(action.target)}};
    case DesktopAction::Kind::Download:
      if (downloadUrl.empty()) {
        refusal = fmt::format("no file to download at {}", action.target);
        return std::nullopt;
      }
      return json{{"type", "action"}, {"action", "download"}, {"url", downloadUrl}, {"name", action.subject}};
  }
  refusal = "unknown desktop action";
  return std::nullopt;
}

std::string checkMessage(const json& message, int64_t lastSeq) {
  if (!message.is_object()) return "message is not an object";
  const auto version = message.find("v");
  // Read as a 64-bit number: a version such as 2^32 + 1 must not pass for 1.
  if (version == message.end() || !version->is_number_integer() || version->get<int64_t>() != kProtocolVersion)
    return fmt::format("unsupported protocol version (this station speaks {})", kProtocolVersion);
  const auto type = message.find("type");
  if (type == message.end() || !type->is_string() || type->get_ref<const std::string&>().empty())
    return "message has no type";
  const auto seq = message.find("seq");
  if (seq == message.end() || !seq->is_number_integer()) return "message has no sequence number";
  if (seq->get<int64_t>() <= lastSeq) return "message out of order";
  return {};
}

Translation translateMessage(const json& message, const std::vector<WindowState>& windows) {
  return Translator(message, windows).run();
}

}  // namespace corvane::web
