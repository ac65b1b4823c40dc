// The thread viewer ztThreadViewer: a list of the running procedure threads,
// rebuilt when the window gains focus and at every timer event, with buttons
// that bring a thread's window to the front and close the viewer.
#include "modules/zt/thread_viewer.h"

#include <algorithm>
#include <fmt/format.h>
#include <string>
#include <vector>

#include "modules/hl/hl.h"
#include "modules/zs/zs.h"
#include "modules/zt/glob.h"
#include "modules/zt/zt_state.h"

namespace corvane {

using namespace zt_detail;

namespace {

constexpr std::size_t kQueueNameSize = 32;
constexpr int32_t kTicksPerSecond = 100;

// ThreadQ's fields, in order.
namespace threadq {
enum Field { THREADNUMBER, THREADWINDOW, THREADNAME, THREADPARENT };
}

class ThreadViewerWindow : public ZSWINDOWHANDLERCLASSTYPE {
 public:
  ThreadViewerWindow() : window_("Threads") {
    window_.icon = "THREADS.ICO";
    window_.fontName = "MS Sans Serif";
    window_.helpKeyword = "~ztThreadViewer";
    list_ = window_.add(ControlKind::List, "?ThreadQ");
    Control& list = window_.control(list_);
    list.helpKeyword = "~threadqZTTHREADVIEWER";
    list.from = &ThreadQ;
    list.format = "10C|FM~Id~@n02@96L|M~Window~C@s64@96L|M~Name~C@s32@80L|M~Parent~C@s20@";
    show_ = window_.add(ControlKind::Button, "?Goto", "&Show");
    window_.control(show_).helpKeyword = "~gotoZTTHREADVIEWER";
    close_ = window_.add(ControlKind::Button, "?Close", "&Close");
    window_.control(close_).helpKeyword = "~closeZTTHREADVIEWER";
    help_ = window_.add(ControlKind::Button, "?Help", "&Help");
    window_.control(help_).tooltip = "Press this (or F1) to see the help for this form";

    WINDOW = &window_;
    THREADNAME = HELPNAME = PROCEDURENAME = "ztThreadViewer";
    MODULEID = "zt";
    ALLOWEVENTLOGGING = ALLOWEVENTHOOKING = SUSPENDMONITOR = ICONISEWITHCHILD = ICONISEPARENT = 1;
    ALLOWF5REFRESH = ALLOWF4DEFAULTS = ALLOWF9SECURITY = CALLCHECKING = SETTHREADONGAIN = 1;
    SAVEWINDOWPOS = OPENWINDOWINCENTRE = ALLOWBLANKING = STICKYICONIZE = SELECTFIRSTFIELD = 1;
    RESTOREONLOGIN = WAKEUPFILESONEVENT = WINDOWSCALETOFONT = SHOWQUICKHELP = SHOWWHATSTHISHELP = 1;
    REFRESHONGAINFOCUS = 2;
    WINDOWRESIZING = 2;
    WINDOWDEFAULTXPOS = 0;
    WINDOWDEFAULTYPOS = 0;
  }

 protected:
  int32_t REFRESHDISPLAY() override {
    if (FORCEREFRESH) loadThreads();
    return 0;
  }
  int32_t FIELDEVENT() override {
    const Event& event = WINDOW->event();
    if (event.code != event::kAccepted) return 0;
    if (event.control == show_) {
      const int row = window_.control(list_).selected;
      if (row >= 1 && row <= static_cast<int>(ThreadQ.rows.size())) ZTTHREADRESUME(ThreadQ.rows[row - 1][threadq::THREADNAME]);
      window_.select(list_);
    } else if (event.control == close_) {
      window_.post(event::kCloseWindow);
    } else if (event.control == help_) {
      HLHELP({}, kHelpOfCurrent);
    }
    return 0;
  }
  int32_t WINDOWEVENT() override {
    if (WINDOW->event().code != event::kTimer) return 0;
    FORCEREFRESH = 1;
    return REFRESH();
  }

 private:
  // Every running procedure thread but the viewer's own, in name order.
  void loadThreads() {
    ThreadQ.rows.clear();
    const int32_t self = threadNumber();
    for (int32_t thread = 1; thread <= kMaxThreads; ++thread) {
      const int32_t parent = registry().parent[thread - 1];
      if (thread == self || parent == 0) continue;
      std::vector<std::string> row(4);
      row[threadq::THREADNUMBER] = std::to_string(thread);
      row[threadq::THREADWINDOW] = ztTopWindowTitle(thread);
      row[threadq::THREADNAME] = fixedText(ZTTHREADNAME(thread), kQueueNameSize);
      row[threadq::THREADPARENT] = fixedText(ZTTHREADNAME(parent), kQueueNameSize);
      const auto at = std::upper_bound(ThreadQ.rows.begin(), ThreadQ.rows.end(), row,
                                       [](const auto& a, const auto& b) { return a[threadq::THREADNAME] < b[threadq::THREADNAME]; });
      ThreadQ.rows.insert(at, std::move(row));
    }
    window_.control(show_).disabled = ThreadQ.rows.empty();
    window_.setTimer(zt_glob.ztRefreshInterval * kTicksPerSecond);
  }

  Window window_;
  ListQueue ThreadQ;
  int list_ = 0, show_ = 0, close_ = 0, help_ = 0;
};

}  // namespace

void ztThreadViewer() {
  ThreadViewerWindow handler;
  handler.START();
  handler.STOP();
}

}  // namespace corvane
