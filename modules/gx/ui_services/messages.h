// Message and confirmation dialogs: every message, question and error report of
// the system appears in its own message window, which lays its text out line
// by line, names the thread in its title, can close itself after a number of
// seconds, refuses to be closed other than through its buttons, and inside an
// error frame offers to inhibit further error messages. Each answer goes to the
// monitor log. Where nobody may answer (agent session, inside a transaction,
// during shut-down, frame hidden or not running) the window closes itself
// after asRespondTicks seconds; with no screen attached it closes at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// Button codes, and the button sets made of them.
inline constexpr int16_t kButtonOk = 1;
inline constexpr int16_t kButtonYes = 2;
inline constexpr int16_t kButtonNo = 4;
inline constexpr int16_t kButtonCancel = 64;
inline constexpr int16_t kButtonsOk = 1;
inline constexpr int16_t kButtonsYesNo = 6;
inline constexpr int16_t kButtonsYesNoCancel = 70;

enum class MessageIcon { Exclamation, Question };

// ---- Messages and questions
// Shows Text with an Ok button; title "Attention!" when left out or blank.
void GXMESSAGE(std::string_view text, std::string_view title = {}, int32_t autoCloseSeconds = 0);
// Asks Text with Yes and No, No the default; true only for Yes. Title "Confirm"
// when left out.
bool GXCONFIRM(std::string_view text, std::optional<std::string_view> title = std::nullopt,
               int32_t autoCloseSeconds = 0);
// Asks Text with Yes, No and Cancel, Cancel the default: 1 Yes, 2 No, 3
// otherwise. Title "Cancel" when left out.
uint8_t GXCONFIRMCANCEL(std::string_view text, std::optional<std::string_view> title = std::nullopt,
                        int32_t autoCloseSeconds = 0);
// True when a message window is open and, unless AnyThread, one on this thread.
bool GXMESSAGEACTIVE(bool anyThread);

// ---- Error frames: contexts that may raise many errors (a scheduler run)
void GXBEGINERRORFRAME(std::string_view context);
void GXENDERRORFRAME();

// ---- Inside the module
// The message window: the code of the button pressed (2 Yes or Ok, 4 No or
// Inhibit, 64 Cancel), 0 when it closed otherwise or was not shown.
int16_t gxShowMessage(std::string_view text, std::string_view title, MessageIcon icon, int16_t buttons,
                      int16_t defaultButton, int32_t autoCloseSeconds);
// Waits until no thread start is pending, where that wait can end.
void gxFlushThreadStarts();
// Message windows open in their modal version now; while any is, no child
// window of the frame opens.
int32_t gxModalMessageCount();

}  // namespace corvane
