// The screen protocol's contents: windows as the browser receives them, and the
// browser's messages turned into events for the owning thread's queue.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "runtime/ui/ui.h"
#include "runtime/web/server.h"

namespace corvane::web {

// Checks one message from the browser: an object with "v" equal to the protocol
// version, a string "type", and a "seq" above LastSeq. Empty when it is good,
// else the reason it is refused.
std::string checkMessage(const nlohmann::json& message, int64_t lastSeq);

// A published window as a message body; fields at their defaults are left out.
nlohmann::json windowJson(const WindowState& window);

// A desktop action as a message to the browser, or nothing (with Refusal set)
// when it is not safe to hand over: web addresses are http or https only, and a
// download names the address the server offers the file under.
std::optional<nlohmann::json> actionJson(const DesktopAction& action, const std::string& downloadUrl,
                                         std::string& refusal);

// What a browser message asks of a window: the event and the thread whose
// queue takes it; or why it is refused (unknown window or control, a control
// that cannot take it, a window behind the dialog it opened, bad values).
struct Translation {
  int thread = 0;
  Event event;
  std::string refusal;
};
// Message types: "accept" (window, control, text), "select" (window, control,
// row), "scroll" (window, control, action, row), "rows" (window, control,
// rows), "key" (window, control, key, state), "close" (window).
Translation translateMessage(const nlohmann::json& message, const std::vector<WindowState>& windows);

// Bounds of what the browser may send.
inline constexpr std::size_t kMaxTypedText = 64 * 1024;
inline constexpr int kMaxVisibleRows = 500;

}  // namespace corvane::web
