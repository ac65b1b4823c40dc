// The clock check at start: the references from access security, the clock
// question, and the "Verify Date and Time" window.
#include "modules/tr/clock_check.h"

#include <fmt/format.h>

#include "modules/as/as.h"
#include "modules/as/glob.h"
#include "modules/gx/gx.h"
#include "modules/gx/ui_services/monitor_log.h"
#include "modules/tr/glob.h"
#include "modules/tr/tr.h"
#include "modules/zb/zb.h"
#include "modules/zt/zt.h"
#include "modules/zx/glob.h"
#include "modules/zx/zx.h"
#include "runtime/core/calendar.h"
#include "runtime/core/command_line.h"
#include "runtime/core/picture.h"
#include "runtime/core/text.h"
#include "runtime/ui/ui.h"

namespace corvane {
namespace {

constexpr int32_t kClocksPerDay = 8'640'000;
constexpr uint8_t kBootSite = 21;
constexpr int32_t kSecondTicks = 100;

bool& checked() {
  static bool ran = false;
  return ran;
}

std::string dateText(int32_t date) { return std::string(clip(clipLeading(formatPicture(date, "@d5b")))); }
std::string clockText(int32_t clock) { return std::string(clip(clipLeading(formatPicture(clock, "@t4b")))); }

// "Verify Date and Time" for a reason without a reference: true for "&Ok" (also
// when nobody answers within asRespondTicks seconds), false for "&Not Ok".
bool confirmDateTime(std::string_view reason) {
  Window window(fmt::format("Verify Date and Time [{}]", reason));
  window.helpKeyword = "~trVerifyDateTime";
  window.add(ControlKind::String, "?Important", "IMPORTANT:");
  window.add(ControlKind::String, "?Text1", "The current system date and time are shown below.");
  window.add(ControlKind::String, "?Text2", "It is ESSENTIAL that this is accurate to within a few minutes.");
  window.add(ControlKind::String, "?Text3", "If it is not, please adjust it NOW (press the Set Date/Time button).");
  window.add(ControlKind::String, "?Text4", "Only press OK if the time is accurate.");
  const int date = window.add(ControlKind::String, "?Date", dateText(today()));
  const int clock = window.add(ControlKind::String, "?Clock", clockText(clockNow()));
  const int ok = window.add(ControlKind::Button, "?Ok", "&Ok");
  window.control(ok).tooltip = "Press this ONLY if you agree the date and time are correct";
  const int set = window.add(ControlKind::Button, "?SetDateTime", "&Set Date/Time");
  window.control(set).tooltip = "Press this to change the date and/or time";
  const int notOk = window.add(ControlKind::Button, "?NotOk", "&Not Ok");
  window.control(notOk).tooltip = "Press this if you do not wish to proceed at this time";
  const int order[] = {ok, set, notOk};
  gxArrowKeys(window, order);
  window.setTimer(kSecondTicks);

  bool agreed = false;
  int32_t ticks = 0;
  const GxOwnLoop running(window);
  window.select(ok);
  while (window.accept()) {
    const Event& event = window.event();
    if (event.code == event::kTimer) {
      window.control(date).text = dateText(today());
      window.control(clock).text = clockText(clockNow());
      window.publish();
      if (++ticks > as_glob.asRespondTicks) {
        agreed = true;
        window.breakLoop();
      }
    } else if (gxStepFocus(window, order, event)) {
    } else if (event.code == event::kAccepted) {
      if (event.control == set) {
        GXSETCLOCK(today(), clockNow());
      } else if (event.control == ok || event.control == notOk) {
        agreed = event.control == ok;
        window.breakLoop();
      }
    }
  }
  return agreed;
}

std::string clockQuestion(std::string_view reason, int32_t referenceDate, int32_t referenceClock) {
  return fmt::format(
      "The system date and time does not appear to be set correctly.\n\n[Reason: {}]\n\nYour clock: {} {}\n"
      "Reference: {} {}\nIt MUST be accurate before Corvane can be run.\n\nIs it accurate?\n\n"
      "Press NO if you want to change your clock to the reference now.\n"
      "Press YES if your clock is accurate and you want to continue.\n"
      "Press CANCEL if you are not sure and do not wish to continue.\n\nWARNING:\n"
      "Do NOT continue unless you are SURE your clock is correct.",
      reason, dateText(today()), clockText(clockNow()), dateText(referenceDate), clockText(referenceClock));
}

}  // namespace

TrClockReferences trReadClockReferences() {
  TrClockReferences references;
  int32_t clock = 0;
  references.loginCode = ASLASTLOGIN(references.loginDate, clock);
  references.logoutCode = ASLASTLOGOUT(references.logoutDate, references.logoutClock);
  references.soleLogin = ASSOLELOGIN(1);
  references.otherClockRecord = ASLASTCLOCK(references.otherDate, references.otherClock, 1);
  return references;
}

bool trCheckDateTime(const std::function<TrClockReferences()>& read) {
  for (;;) {
    if (tr_glob.trSite == kBootSite && ZBISBOOTABLE()) return true;
    const TrClockReferences references = read();
    std::string_view reason;
    if (references.loginCode != 0) reason = "Last login unreadable";
    else if (references.loginDate == 0) reason = "First login";
    else if (references.logoutCode != 0) reason = "Last logout unreadable";
    else if (references.logoutDate == 0) reason = "No last logout";
    if (!reason.empty()) return confirmDateTime(reason);

    int32_t referenceDate = references.logoutDate;
    int32_t referenceClock = references.logoutClock;
    if (references.soleLogin) return true;
    if (commandSwitch("/Agent") == "1") return true;
    if (references.otherClockRecord != 0) {
      referenceDate = references.otherDate;
      referenceClock = references.otherClock;
    }
    const int32_t nowDate = today();
    const int32_t nowClock = clockNow();
    if (GXOLDER(referenceDate, referenceClock + kClocksPerDay, nowDate, nowClock))
      reason = "PC ahead of rest of network";
    else if (GXOLDER(nowDate, nowClock + zx_glob.zxMaxClockSkew, referenceDate, referenceClock))
      reason = "PC behind rest of network";
    if (reason.empty()) return true;

    // Nobody can answer the question: the start goes on, and the log says by
    // how far the clock is off, rather than a skewed station never starting.
    if (!screenAttached()) {
      const int64_t drift = (int64_t{nowDate} - referenceDate) * kClocksPerDay + (nowClock - referenceClock);
      const std::string line = fmt::format("trVerifyDateTime: {}: this clock {} {}, reference {} {}, {:+} hundredths",
                                           reason, dateText(nowDate), clockText(nowClock), dateText(referenceDate),
                                           clockText(referenceClock), drift);
      fmt::print(stderr, "{}\n", line);
      gxMonitorLogPlain(line);
      return true;
    }
    switch (GXCONFIRMCANCEL(clockQuestion(reason, referenceDate, referenceClock), "System Clock Not Set",
                            as_glob.asRespondTicks)) {
      case 1: return true;
      case 2: break;
      default: return false;
    }
    // No: the administrator is asked to set the clock, and it is checked again.
    GXSETCLOCK(referenceDate != 0 ? referenceDate : nowDate, referenceDate != 0 ? referenceClock : nowClock);
  }
}

bool TRVERIFYDATETIME() {
  if (checked()) return true;
  checked() = true;
  ZXSYNCCLOCK();
  return trCheckDateTime(trReadClockReferences);
}

void trResetDateTimeCheck() { checked() = false; }

}  // namespace corvane
