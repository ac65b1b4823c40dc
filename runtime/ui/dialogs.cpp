// Message boxes and pop-up menus: modal windows on the calling thread that block
// it until answered, or until their time limit when nobody can answer.
#include <fmt/format.h>

#include "runtime/ui/ui.h"

namespace corvane {
namespace {

// Runs a dialog's loop: the answer is the number Answer gives for an accepted
// control, or Default at the time limit or a close request.
int runDialog(Window& dialog, int defaultAnswer, int32_t limitTicks,
              const std::function<int(int control)>& answer) {
  if (!screenAttached() && limitTicks <= 0) return defaultAnswer;
  dialog.open();
  if (limitTicks > 0) dialog.setTimer(limitTicks);
  int result = defaultAnswer;
  while (dialog.accept()) {
    const Event& event = dialog.event();
    if (event.code == event::kTimer) break;
    if (event.code == event::kCloseWindow || event.code == event::kCloseDown) break;
    if (event.code != event::kAccepted) continue;
    if (const int chosen = answer(event.control); chosen != 0) {
      result = chosen;
      break;
    }
  }
  dialog.close();
  return result;
}

}  // namespace

int messageBox(std::string_view text, std::string_view caption, const std::vector<std::string>& buttons,
               int defaultButton, int32_t limitTicks) {
  Window dialog{std::string(caption), "message"};
  dialog.add(ControlKind::String, "?Text", std::string(text));
  std::vector<int> numbers;
  for (std::size_t i = 0; i < buttons.size(); ++i)
    numbers.push_back(dialog.add(ControlKind::Button, fmt::format("?Button{}", i + 1), buttons[i]));
  dialog.buttons = buttons;
  // The default button has the focus, so that Enter on the screen gives the default answer.
  if (defaultButton >= 1 && defaultButton <= static_cast<int>(numbers.size())) dialog.select(numbers[defaultButton - 1]);
  return runDialog(dialog, defaultButton, limitTicks, [&](int control) {
    for (std::size_t i = 0; i < numbers.size(); ++i)
      if (numbers[i] == control) return static_cast<int>(i + 1);
    return 0;
  });
}

int popupMenu(std::string_view items, int32_t limitTicks) {
  Window popup{"", "popup"};
  std::vector<std::pair<int, int>> choices;  // control, item number
  int item = 0;
  std::size_t start = 0;
  while (start <= items.size()) {
    const std::size_t bar = std::min(items.find('|', start), items.size());
    std::string text(items.substr(start, bar - start));
    start = bar + 1;
    popup.buttons.push_back(text);
    if (text == "-") continue;
    const bool disabled = !text.empty() && text.front() == '~';
    if (disabled) text.erase(0, 1);
    const int control = popup.add(ControlKind::MenuItem, fmt::format("?Item{}", ++item), text);
    popup.control(control).disabled = disabled;
    if (!disabled) choices.emplace_back(control, item);
  }
  return runDialog(popup, 0, limitTicks, [&](int control) {
    for (const auto& [number, chosen] : choices)
      if (number == control) return chosen;
    return 0;
  });
}

}  // namespace corvane
