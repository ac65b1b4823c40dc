// Message and confirmation dialogs. Stand-in: each message is logged and kept for
// tests, and a question takes its default answer, until the message window
// arrives.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Shows Text with an Ok button; title "Attention!" when blank.
void GXMESSAGE(std::string_view text, std::string_view title = {}, int32_t autoCloseSeconds = 0);
// Asks Text with Yes and No, No the default; true only for Yes.
bool GXCONFIRM(std::string_view text, std::string_view title = {}, int32_t autoCloseSeconds = 0);

// True when a message window is open (unless AnyThread, on this thread).
// Stand-in: no message window ever stays open.
bool GXMESSAGEACTIVE(bool anyThread = false);

// The messages and questions shown so far on this process, oldest first; for tests.
struct ShownMessage {
  std::string title;
  std::string text;
};
std::vector<ShownMessage>& shownMessages();

}  // namespace corvane
