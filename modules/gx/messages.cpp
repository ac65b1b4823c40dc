// Stand-in message window: logs, keeps, and answers No.
#include "modules/gx/messages.h"

#include <fmt/format.h>

namespace corvane {
namespace {

std::string clipped(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

void keep(std::string_view text, std::string_view title, std::string_view defaultTitle) {
  std::string shownTitle = clipped(title);
  if (shownTitle.empty()) shownTitle = defaultTitle;
  shownMessages().push_back({shownTitle, std::string(text)});
  fmt::print(stderr, "{}: {}\n", shownTitle, text);
}

}  // namespace

std::vector<ShownMessage>& shownMessages() {
  static std::vector<ShownMessage> messages;
  return messages;
}

void GXMESSAGE(std::string_view text, std::string_view title, int32_t /*autoCloseSeconds*/) {
  keep(text, title, "Attention!");
}

bool GXCONFIRM(std::string_view text, std::string_view title, int32_t /*autoCloseSeconds*/) {
  keep(text, title, "Confirm");
  return false;
}

bool GXMESSAGEACTIVE(bool /*anyThread*/) { return false; }

}  // namespace corvane
