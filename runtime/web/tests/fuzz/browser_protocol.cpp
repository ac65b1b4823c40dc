// Fuzz target for the screen protocol as the browser speaks it: one message's
// text is checked, then translated against a published screen, as the server
// does with each message. A message is either turned into an event for a
// thread or refused with a reason that can itself be sent back to the browser.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/web/protocol.h"
#include "runtime/web/tests/published_windows.h"

namespace {

using namespace corvane::web;

// The protocol tests' screen, with the kinds of control they leave out and a
// hidden window.
std::vector<corvane::WindowState> fuzzedScreen() {
  std::vector<corvane::WindowState> windows = publishedWindows();
  auto& controls = windows.front().controls;
  for (const char* kind : {"combo", "text", "spin"}) controls.push_back(control(static_cast<int>(controls.size()) + 1, kind));
  controls.back().hidden = true;
  controls[controls.size() - 3].rowCount = 3;
  corvane::WindowState hidden = windows.front();
  hidden.id = 8;
  hidden.thread = 8;
  hidden.hidden = true;
  windows.push_back(std::move(hidden));
  return windows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<corvane::WindowState> screen = fuzzedScreen();
  const nlohmann::json message = nlohmann::json::parse(data, data + size, nullptr, false);
  if (message.is_discarded()) return 0;
  std::string refusal = checkMessage(message, 0);
  if (refusal.empty()) {
    const Translation translation = translateMessage(message, screen);
    if (translation.refusal.empty() == (translation.thread == 0)) __builtin_trap();
    refusal = translation.refusal;
  }
  // The refusal goes back to the browser as a message of its own.
  nlohmann::json{{"type", "error"}, {"message", refusal}}.dump();
  return 0;
}
