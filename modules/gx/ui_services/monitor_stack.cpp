// The monitor stack window: the messages the progress monitor keeps, as a tree
// by the depth each was recorded at, on the window-handler class.
#include <string>

#include "modules/as/as.h"
#include "modules/gx/glob.h"
#include "modules/gx/gx.h"
#include "modules/gx/ui_services/monitor.h"
#include "modules/gx/ui_services/monitor_log.h"
#include "modules/hl/hl.h"
#include "modules/zs/zs.h"
#include "modules/zt/scheduling.h"

namespace corvane {
namespace {

class MonitorStackWindow : public ZSWINDOWHANDLERCLASSTYPE {
 public:
  MonitorStackWindow() : window_("Monitor Stack") {
    window_.helpKeyword = "~gxShowMonitorStack";
    list_ = window_.add(ControlKind::List, "?List");
    Control& list = window_.control(list_);
    list.from = &rows_;
    list.format = "256LTS(999)@s255@";
    list.alertKeys = {kKeyMouseRight};
    help_ = window_.add(ControlKind::Button, "?Help", "&Help");
    window_.control(help_).tooltip = "Press this (or F1) to see the help for this form";
    print_ = window_.add(ControlKind::Button, "?Print", "&Print");
    window_.control(print_).tooltip = "Press this (or F3) to print the list contents";
    WINDOW = &window_;
    THREADNAME = HELPNAME = PROCEDURENAME = "gxShowMonitorStack";
    MODULEID = "gx";
    ALLOWEVENTLOGGING = 1;
    SAVEWINDOWPOS = 1;
    OPENWINDOWINCENTRE = 1;
    SELECTFIRSTFIELD = 1;
    WINDOWRESIZING = 1;
  }

 protected:
  // The stack cannot change under the list while the window is open.
  int32_t BEFOREOPEN() override {
    savedDepth_ = gx_glob.gxMonitorStackDepth;
    gx_glob.gxMonitorStackDepth = 0;
    const bool shown = ASFIELDALLOWED("gxShowMonitorStack:Msg");
    ZTCSWAIT(1, true);
    for (const MonitorStackEntry& entry : gxMonitorStack())
      rows_.rows.push_back({shown ? entry.GXMONITORMESSAGE : "****", std::to_string(entry.GXMONITORTREELEVEL)});
    ZTCSRELEASE(1, true);
    return 0;
  }
  int32_t FIELDEVENT() override {
    const Event& event = WINDOW->event();
    if (event.control == help_ && event.code == event::kAccepted) HLHELP({}, kHelpOfCurrent);
    if (event.control == list_ && event.code == event::kAlertKey && event.key == kKeyMouseRight && !rows_.rows.empty())
      popupMenu(gx_glob.gxAllowBrowseEdit
                    ? "Cancel|-|Reset to default columns|Change column ordering|-|Search within column"
                    : "Cancel|-|Reset to default columns|~Change column ordering|-|Search within column");
    return 0;
  }
  int32_t WINDOWEVENT() override {
    const Event& event = WINDOW->event();
    if (event.code == event::kAlertKey && event.key == kKeyF3) WINDOW->post(event::kAccepted, print_);
    return 0;
  }
  int32_t AFTERCLOSE() override {
    gx_glob.gxMonitorStackDepth = savedDepth_;
    return 0;
  }

 private:
  Window window_;
  ListQueue rows_;
  int list_ = 0, help_ = 0, print_ = 0;
  int32_t savedDepth_ = 0;
};

}  // namespace

void gxShowMonitorStack() {
  MonitorStackWindow handler;
  handler.START();
  handler.STOP();
}

}  // namespace corvane
