// The "Set Clock" window: the proposal, and who sets the host's clock.
#include "modules/gx/ui_services/set_clock.h"

#include "modules/as/glob.h"
#include "modules/gx/ui_services/own_loop.h"
#include "runtime/core/calendar.h"
#include "runtime/core/picture.h"
#include "runtime/core/text.h"
#include "runtime/ui/ui.h"

namespace corvane {
namespace {

constexpr int32_t kSecondTicks = 100;

std::string shown(int32_t value, std::string_view picture) {
  return std::string(clip(clipLeading(formatPicture(value, picture))));
}

}  // namespace

bool GXSETCLOCK(int32_t date, int32_t clock, uint8_t /*flag*/) {
  if (!screenAttached()) return false;
  Window window("Set Clock");
  window.helpKeyword = "~gxSetClock";
  window.add(ControlKind::String, "?Proposed", "The date and time proposed for this computer:");
  window.add(ControlKind::String, "?Date", shown(date, "@d5b"));
  window.add(ControlKind::String, "?Clock", shown(clock, "@t4b"));
  window.add(ControlKind::String, "?Now", "Its clock now: " + shown(today(), "@d5b") + " " + shown(clockNow(), "@t4b"));
  window.add(ControlKind::String, "?Who1", "Corvane does not set the clock of this computer.");
  window.add(ControlKind::String, "?Who2", "Please ask the administrator of this computer to set it, then press OK.");
  const int ok = window.add(ControlKind::Button, "?OK", "&OK");
  window.control(ok).tooltip = "Press this once the clock has been set";
  const int cancel = window.add(ControlKind::Button, "?Cancel", "&Cancel");
  window.control(cancel).tooltip = "Press this to leave the clock as it is";
  window.setTimer(kSecondTicks);

  bool pressedOk = false;
  int32_t ticks = 0;
  const GxOwnLoop running(window);
  window.select(ok);
  while (window.accept()) {
    const Event& event = window.event();
    if (event.code == event::kTimer) {
      window.control("?Now").text = "Its clock now: " + shown(today(), "@d5b") + " " + shown(clockNow(), "@t4b");
      if (++ticks > as_glob.asRespondTicks) window.breakLoop();
    } else if (event.code == event::kAccepted && (event.control == ok || event.control == cancel)) {
      pressedOk = event.control == ok;
      window.breakLoop();
    }
  }
  return pressedOk;
}

}  // namespace corvane
