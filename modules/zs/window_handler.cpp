// The window-handler class: START, the accept loop and its window-event
// handling, REFRESH with its size check, and STOP.
#include "modules/zs/window_handler.h"

#include <fmt/format.h>

#include "modules/as/as.h"
#include "modules/gx/gx.h"
#include "modules/gx/window_layout.h"
#include "modules/hl/hl.h"
#include "modules/zd/zd.h"
#include "modules/zs/zs.h"
#include "modules/zt/zt.h"
#include "modules/zx/zx.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {


// Controls that "select first field" considers.
bool takesInput(ControlKind kind) {
  switch (kind) {
    case ControlKind::Entry: case ControlKind::Check: case ControlKind::List: case ControlKind::Combo:
    case ControlKind::Spin: case ControlKind::TextBox: case ControlKind::Radio:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool ZSWINDOWHANDLERCLASSTYPE::logging() const { return ALLOWEVENTLOGGING != 0; }

void ZSWINDOWHANDLERCLASSTYPE::START() {
  if (logging()) ZDLOGENTRY(THREADNAME);
  GxThred& thred = gx_thred();
  LOCALREQUEST = thred.REQUEST;
  LOCALRESPONSE = kResponseCancelled;
  thred.REQUEST = 0;
  thred.RESPONSE = 0;
  if (CALLCHECKING && ASUSEALLOWED(PROCEDURENAME).empty()) return;
  if (BEFOREOPEN() != 0) return;
  if (SUSPENDMONITOR && GXMONITORACTIVE()) {
    RESUMEMONITOR = 1;
    GXMONITORSUSPEND();
  }
  bool opened = false;
  if (ALLOWEVENTHOOKING)
    opened = ZTOPENWINDOW(*WINDOW, HELPNAME, &WINDOWLOCKED, false);
  else if (ICONISEWITHCHILD)
    opened = ZTOPENWINDOW(*WINDOW, {}, &WINDOWLOCKED, false);
  else
    opened = ZTOPENWINDOW(*WINDOW, {}, nullptr, true);
  if (!opened) return;
  if (startOpened()) acceptLoop();
}

bool ZSWINDOWHANDLERCLASSTYPE::startOpened() {
  Window& window = *WINDOW;
  if (ICONISEPARENT) window.maximised = true;
  WINDOWOPENED = 1;
  MINWINDOWWIDTH = LASTWINDOWWIDTH = WINDOWWIDTH = static_cast<int16_t>(window.width);
  MINWINDOWHEIGHT = LASTWINDOWHEIGHT = WINDOWHEIGHT = static_cast<int16_t>(window.height);
  if (SETTHREADONGAIN) zt_glob.ZTACTIVETHREAD = threadNumber();
  if (AFTEROPEN() != 0) return false;
  if (SAVEWINDOWPOS && (!ALLOWBEFOREFRAMESTART || zx_glob.ZXFRAMERUNNING)) {
    if (OPENWINDOWINCENTRE)
      GXINIRESTOREWINDOW(THREADNAME, std::nullopt, std::nullopt, RESETINICACHEONOPEN != 0);
    else
      GXINIRESTOREWINDOW(THREADNAME, WINDOWDEFAULTXPOS, WINDOWDEFAULTYPOS, RESETINICACHEONOPEN != 0);
  }
  if (AFTERRESTORE() != 0) return false;
  if (SHOWWHATSTHISHELP)
    for (int number = 1; number <= window.controlCount(); ++number)
      if (Control& control = window.control(number); control.kind != ControlKind::Tab)
        control.alertKeys.push_back(kKeyMouseRight);
  ASAUDITPUSH();
  ASAUDITLOG("Window opened");
  if (SHOWQUICKHELP) HLSHOW(THREADNAME);
  if (SELECTFIRSTFIELD)
    for (int number = 1; number <= window.controlCount(); ++number) {
      const Control& control = window.control(number);
      if (takesInput(control.kind) && !control.disabled && !control.readOnly) {
        window.select(number);
        break;
      }
    }
  if (BEFOREFIRSTREFRESH() != 0) return false;
  FORCEREFRESH = 1;
  FORCESETPROMPTS = 1;
  if (REFRESH() == 1) return false;
  WINDOWINITIALIZED = 1;
  if (AFTERFIRSTREFRESH() != 0) return false;
  if (WINDOWRESIZING == 0) NOSIZEPOSITIONMENU = 1;
  return true;
}

void ZSWINDOWHANDLERCLASSTYPE::acceptLoop() {
  ACCEPTACTIVE = 0;
  const std::string logName = ALLOWEVENTLOGGING && !NOEVENTLOGGING ? THREADNAME : std::string();
  while (WINDOW->accept()) {
    if (!ZTTHREADACCEPT(logName, &WINDOWLOCKED)) continue;
    if (ACCEPTACTIVE) {
      if (logging()) ZDLOGTRACE(THREADNAME, "Event received while active!");
      continue;
    }
    if (ALLOWBLANKING && !ASEVENTALLOWED(NOEVENTLOGGING != 0)) {
      WINDOW->cycle();
      continue;
    }
    ACCEPTACTIVE = 1;
    const bool goOn = handleEvent();
    ACCEPTACTIVE = 0;
    if (!goOn) return;
    if (BREAKEXIT)
      WINDOW->breakLoop();
    else if (CYCLEEXIT)
      WINDOW->cycle();
  }
  if (ACCEPTACTIVE && logging()) ZDLOGTRACE(THREADNAME, "ACCEPT loop terminated while active!");
}

bool ZSWINDOWHANDLERCLASSTYPE::handleEvent() {
  BREAKEXIT = 0;
  CYCLEEXIT = 0;
  if (STICKYICONIZE && zx_glob.ZXFRAMERUNNING && !GXPOSITIONVALID(THREADNAME, POSITIONSTATE, NOSIZEPOSITIONMENU != 0))
    return true;  // the position guard took the event
  if (WINDOW->field() == 0) return windowEventHandling();
  if (!WINDOW->acceptAllPass() && FIELDEVENT() != 0) return false;
  if (CYCLEEXIT) {
    if (SHOWQUICKHELP) HLRESETPAGE();
    return true;
  }
  // A break the field's handler asked for stands through the window's handling.
  const uint8_t fieldBreak = BREAKEXIT;
  if (!windowEventHandling()) return false;
  BREAKEXIT = BREAKEXIT || fieldBreak;
  if (CYCLEEXIT) {
    if (SHOWQUICKHELP) HLRESETPAGE();
    return true;
  }
  return REFRESH() != 1;
}

bool ZSWINDOWHANDLERCLASSTYPE::windowEventHandling() {
  const Event& event = currentEvent();
  if (event.code == event::kCloseDown && threadNumber() != zx_glob.ZXFRAMETHREAD) {
    CYCLEEXIT = 1;
    return true;
  }
  if (ALLOWEVENTHOOKING) {
    switch (ZTWINDOWEVENT()) {
      case 1: BREAKEXIT = 0; CYCLEEXIT = 0; return true;
      case 2: BREAKEXIT = 0; CYCLEEXIT = 1; return true;
      case 3: BREAKEXIT = 1; CYCLEEXIT = 0; return true;
      default: break;
    }
  }
  BREAKEXIT = 0;
  CYCLEEXIT = 0;
  switch (event.code) {
    case event::kOpenWindow:
      if (SETTHREADONGAIN) zt_glob.ZTACTIVETHREAD = threadNumber();
      break;
    case event::kAlertKey:
      if (event.key == kKeyF1) {
        HLHELP({}, kHelpOfCurrent);
        CYCLEEXIT = 1;
      } else if (event.key == kKeyF4 && ALLOWF4DEFAULTS) {
        ZXRUNPROCESS("vdsView", kTypeStr, MODULEID);
      } else if (event.key == kKeyF5 && ALLOWF5REFRESH) {
        ZTACTIVATETHIS(*WINDOW);
        ZTREDRAWWINDOWS();
        FORCERELOAD = 1;
        FORCEREFRESH = 1;
        if (REFRESH() == 1) return false;
      } else if (event.key == kKeyF9 && ALLOWF9SECURITY) {
        ASSETSECURITY(PROCEDURENAME, CHECKFILE, CHECKMENU, CHECKWIZARD, CHECKDEFAULT);
        CYCLEEXIT = 1;
      }
      break;
    case event::kGainFocus:
      if (SHOWQUICKHELP) HLRESETPAGE();
      if (SETTHREADONGAIN) zt_glob.ZTACTIVETHREAD = threadNumber();
      if (REFRESHONGAINFOCUS == 1) {
        FORCEREFRESH = 1;
        if (REFRESH() == 1) return false;
      } else if (REFRESHONGAINFOCUS == 2) {
        if (!FORCEREFRESH) FORCEREFRESH = zs_glob.zsRefreshOnGainFocus;
        if (REFRESH() == 1) return false;
      }
      break;
    case event::kSized:
      if (REFRESH() == 1) return false;
      break;
    default:
      break;
  }
  if (WINDOWEVENT() != 0) return false;
  if (SHOWWHATSTHISHELP && !FIELDEXIT) HLWHATSTHIS();
  if (event.code == event::kCloseWindow && !CYCLEEXIT) BREAKEXIT = 1;
  return true;
}

int32_t ZSWINDOWHANDLERCLASSTYPE::REFRESH() {
  if (WINDOW->acceptAllPass() || zx_glob.ZXSHUTTINGDOWN) return 0;
  if (FORCEREFRESHWHENSAVED && gx_glob.GLOBALSAVECOUNT != LOCALSAVECOUNT) FORCEREFRESH = 1;
  if (WAKEUPFILESONEVENT && WAKEUPFILES() != 0) return 1;
  if (sizeCheck() != 0) return 1;
  if (REFRESHDISPLAY() != 0) return 1;
  if (FORCEREFRESH) ZTSETWINDOWCOLOUR(*WINDOW, ZTSETWINDOWCOLOUR(*WINDOW));
  if (WINDOWINITIALIZED) {
    if (SHOWQUICKHELP) HLRESETPAGE();
    ZTDISPLAYTHIS(*WINDOW);
  }
  if (SAVEWINDOWPOS && FORCEREFRESH && zx_glob.ZXFRAMERUNNING) GXINISAVEWINDOW(THREADNAME, false);
  FORCERELOAD = 0;
  FORCEREFRESH = 0;
  FORCESETPROMPTS = 0;
  LOCALSAVECOUNT = gx_glob.GLOBALSAVECOUNT;
  return 0;
}

int32_t ZSWINDOWHANDLERCLASSTYPE::sizeCheck() {
  Window& window = *WINDOW;
  if (WINDOWRESIZING == 0) {
    window.width = WINDOWWIDTH;
    window.height = WINDOWHEIGHT;
  } else if (NORESIZEHEIGHT) {
    window.height = WINDOWHEIGHT;
  }
  if (window.iconised) return 0;
  if (window.width != WINDOWWIDTH || window.height != WINDOWHEIGHT) {
    const bool heightChanged = window.height != WINDOWHEIGHT;
    const bool layOut = WINDOWRESIZING == 1 || (WINDOWRESIZING == 2 && gx_glob.gxAutoReSizeLayout);
    if (layOut || WINDOWRESIZING == 3) {
      if (layOut) GXLAYOUTCONTROLS(MINWINDOWWIDTH, MINWINDOWHEIGHT, LASTWINDOWWIDTH, LASTWINDOWHEIGHT);
      if (RESIZE() != 0) return 1;
      if (heightChanged && REFRESHONHEIGHTCHANGE) FORCEREFRESH = 1;
    } else {
      window.width = WINDOWWIDTH;
      window.height = WINDOWHEIGHT;
    }
  }
  WINDOWWIDTH = static_cast<int16_t>(window.width);
  WINDOWHEIGHT = static_cast<int16_t>(window.height);
  return 0;
}

void ZSWINDOWHANDLERCLASSTYPE::STOP() {
  if (WINDOWLOCKED != 0) WINDOWLOCKED = ZTUNLOCK(WINDOWLOCKED);
  if (SHOWQUICKHELP) HLUNSHOW();
  if (WINDOWOPENED) {
    BEFORECLOSE();
    if (ICONISEPARENT) ZTDEICONISEWINDOWS();
    if (SAVEWINDOWPOS && zx_glob.ZXFRAMERUNNING) GXINISAVEWINDOW(THREADNAME, !RESTOREONLOGIN);
    ASAUDITLOG("Window closed");
    ASAUDITPOP();
    ZTCLOSEWINDOW(*WINDOW, ALLOWEVENTHOOKING ? std::string_view(HELPNAME) : std::string_view());
    WINDOWOPENED = 0;
  }
  if (SUSPENDMONITOR && RESUMEMONITOR) GXMONITORRESUME();
  AFTERCLOSE();
  if (logging()) ZDLOGEXIT(THREADNAME);
  FINISH();
  gx_thred().RESPONSE = LOCALRESPONSE != 0 ? LOCALRESPONSE : kResponseCancelled;
}

void ZSWINDOWHANDLERCLASSTYPE::HALT() {
  stopProgram(fmt::format("RETURN statement missing in {}!", clip(PROCEDURENAME)));
}

}  // namespace corvane
