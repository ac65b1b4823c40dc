// Fuzz target for the screen protocol as the browser speaks it: one message's
// text is checked, then translated against a published screen, as the server
// does with each message. A message is either turned into an event for a
// thread or refused with a reason that can itself be sent back to the browser.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/web/protocol.h"

namespace {

using namespace corvane;

ControlState control(int number, const char* kind, int parent = 0) {
  ControlState c;
  c.number = number;
  c.kind = kind;
  c.parent = parent;
  return c;
}

// A screen with every kind of control that takes a message, and windows that
// are hidden or wait behind the window they opened.
std::vector<WindowState> publishedScreen() {
  WindowState form;
  form.id = 1;
  form.thread = 1;
  form.kind = "window";
  form.controls = {control(1, "entry"), control(2, "button"), control(3, "check"), control(4, "option"),
                   control(5, "radio", 4), control(6, "list"), control(7, "sheet"), control(8, "tab", 7),
                   control(9, "combo"), control(10, "entry"), control(11, "entry"), control(12, "text"),
                   control(13, "spin"), control(14, "prompt")};
  form.controls[4].value = "a";
  form.controls[5].rowCount = 10;
  form.controls[8].rowCount = 3;
  form.controls[9].hidden = true;
  form.controls[10].readOnly = true;
  WindowState hidden = form;
  hidden.id = 2;
  hidden.thread = 2;
  hidden.hidden = true;
  WindowState opener = form;
  opener.id = 3;
  opener.thread = 3;
  WindowState dialog;
  dialog.id = 4;
  dialog.thread = 3;
  dialog.kind = "message";
  dialog.controls = {control(1, "button")};
  return {form, hidden, opener, dialog};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<WindowState> screen = publishedScreen();
  const nlohmann::json message = nlohmann::json::parse(data, data + size, nullptr, false);
  if (message.is_discarded()) return 0;
  std::string refusal = web::checkMessage(message, 0);
  if (refusal.empty()) {
    const web::Translation translation = web::translateMessage(message, screen);
    if (translation.refusal.empty() == (translation.thread == 0)) __builtin_trap();
    refusal = translation.refusal;
  }
  // The refusal goes back to the browser as a message of its own.
  nlohmann::json{{"type", "error"}, {"message", refusal}}.dump();
  return 0;
}
