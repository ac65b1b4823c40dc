// What the message window showed since a test began, read from the screen's
// journal: for the tests of any module that reports errors or shows messages,
// with or without a headless driver attached.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/ui/headless_driver.h"

namespace corvane::testing {

struct ShownMessage {
  std::string title;  // after the thread's name in brackets
  std::string text;
};

struct ShownError {
  std::string cause;  // what the report said happened
  int32_t code = 0;
};

class ShownDialogs {
 public:
  ShownDialogs() : since_(screenVersion()) {}
  void reset() { since_ = screenVersion(); }

  std::vector<ShownMessage> messages() const {
    std::vector<ShownMessage> shown;
    for (const WindowState& dialog : dialogsSince(since_)) {
      const std::size_t bracket = dialog.title.find("] ");
      shown.push_back({bracket == std::string::npos ? dialog.title : dialog.title.substr(bracket + 2),
                       dialogText(dialog)});
    }
    return shown;
  }

  // The error reports among them: "ACTION: <cause>.\n\nRESULT: <code> <text>.".
  std::vector<ShownError> errors() const {
    constexpr std::string_view kAction = "ACTION: ";
    constexpr std::string_view kResult = ".\n\nRESULT: ";
    std::vector<ShownError> shown;
    for (const ShownMessage& message : messages()) {
      const std::size_t result = message.text.find(kResult);
      if (message.title != "Error" || !message.text.starts_with(kAction) || result == std::string::npos) continue;
      shown.push_back({message.text.substr(kAction.size(), result - kAction.size()),
                       static_cast<int32_t>(std::atoi(message.text.c_str() + result + kResult.size()))});
    }
    return shown;
  }

 private:
  uint64_t since_;
};

}  // namespace corvane::testing
