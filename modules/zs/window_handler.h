// The window-handler class that every window procedure runs its window through:
// it checks the use right, opens and registers the window, restores its layout,
// runs the accept loop with the standard keys F1, F4, F5 and F9, routes each
// event to the procedure's handlers, and closes the window in a fixed order.
//
// A window procedure derives its own class, overrides the handlers it needs, sets
// the flags and names, and calls START and then STOP:
//
//   class ViewerWindow : public ZSWINDOWHANDLERCLASSTYPE { ... int32_t FIELDEVENT() override; };
//   ViewerWindow handler;
//   handler.WINDOW = &window;
//   handler.THREADNAME = handler.HELPNAME = handler.PROCEDURENAME = "ztThreadViewer";
//   handler.START();
//   handler.STOP();
#pragma once

#include <cstdint>
#include <string>

#include "runtime/ui/ui.h"

namespace corvane {

// Key codes of the standard keys the class alerts.
inline constexpr int32_t kKeyMouseRight = 2;
inline constexpr int32_t kKeyF1 = 112;
inline constexpr int32_t kKeyF3 = 114;
inline constexpr int32_t kKeyF4 = 115;
inline constexpr int32_t kKeyF5 = 116;
inline constexpr int32_t kKeyF9 = 120;
// Responses a window hands back to its caller.
inline constexpr int32_t kResponseCompleted = 1;
inline constexpr int32_t kResponseCancelled = 2;

class ZSWINDOWHANDLERCLASSTYPE {
 public:
  ZSWINDOWHANDLERCLASSTYPE() = default;
  virtual ~ZSWINDOWHANDLERCLASSTYPE() = default;
  ZSWINDOWHANDLERCLASSTYPE(const ZSWINDOWHANDLERCLASSTYPE&) = delete;
  ZSWINDOWHANDLERCLASSTYPE& operator=(const ZSWINDOWHANDLERCLASSTYPE&) = delete;

  // Runs the window until its loop ends or a handler asks to leave.
  void START();
  // Closes the window and hands the response back; called once after START,
  // also when START returned without opening the window.
  void STOP();
  // Redraws the window; 1 when a refresh handler asked to leave.
  int32_t REFRESH();
  // Stops the program: the window procedure ended without returning.
  [[noreturn]] void HALT();

  // ---- State of one event
  uint8_t BREAKEXIT = 0;
  uint8_t CYCLEEXIT = 0;
  uint8_t FIELDEXIT = 0;
  uint8_t ACCEPTACTIVE = 0;
  // ---- Request and response
  int32_t LOCALREQUEST = 0;
  int32_t LOCALRESPONSE = 0;
  // ---- State of the window
  int32_t WINDOWLOCKED = 0;
  uint8_t WINDOWOPENED = 0;
  uint8_t WINDOWINITIALIZED = 0;
  uint8_t FORCEREFRESH = 0;
  uint8_t FORCERELOAD = 0;
  uint8_t FORCESETPROMPTS = 0;
  uint8_t RESUMEMONITOR = 0;
  int32_t POSITIONSTATE = 0;
  int32_t LOCALSAVECOUNT = 0;
  // ---- Behaviour flags
  uint8_t ALLOWEVENTLOGGING = 0;
  uint8_t ALLOWEVENTHOOKING = 0;
  uint8_t SUSPENDMONITOR = 0;
  uint8_t ICONISEWITHCHILD = 0;
  uint8_t ICONISEPARENT = 0;
  uint8_t ALLOWF5REFRESH = 0;
  uint8_t ALLOWF4DEFAULTS = 0;
  uint8_t ALLOWF9SECURITY = 0;
  uint8_t CALLCHECKING = 0;
  uint8_t SETTHREADONGAIN = 0;
  uint8_t SAVEWINDOWPOS = 0;
  uint8_t ALLOWBEFOREFRAMESTART = 0;
  uint8_t OPENWINDOWINCENTRE = 0;
  uint8_t RESETINICACHEONOPEN = 0;
  uint8_t ALLOWBLANKING = 0;
  uint8_t NOEVENTLOGGING = 0;
  uint8_t STICKYICONIZE = 0;
  uint8_t NOSIZEPOSITIONMENU = 0;
  uint8_t FORCEREFRESHWHENSAVED = 0;
  uint8_t SELECTFIRSTFIELD = 0;
  uint8_t REFRESHONGAINFOCUS = 0;  // 0 nothing, 1 forced refresh, 2 forced as zsRefreshOnGainFocus says
  uint8_t RESTOREONLOGIN = 0;
  uint8_t WAKEUPFILESONEVENT = 0;
  uint8_t WINDOWSCALETOFONT = 0;   // declared for the window procedures; not read here
  uint8_t WINDOWRESIZING = 0;      // 0 fixed, 1 lay out again, 2 as 1 with gxAutoReSizeLayout, 3 RESIZE only
  uint8_t NORESIZEHEIGHT = 0;
  uint8_t REFRESHONHEIGHTCHANGE = 0;
  uint8_t SHOWQUICKHELP = 0;
  uint8_t SHOWWHATSTHISHELP = 0;
  // ---- What F9 hands to the rights editor
  int16_t CHECKFILE = 0;
  int32_t CHECKMENU = 0;
  int32_t CHECKWIZARD = 0;
  int32_t CHECKDEFAULT = 0;
  // ---- Sizes
  int16_t WINDOWDEFAULTXPOS = 0;
  int16_t WINDOWDEFAULTYPOS = 0;
  int16_t LASTWINDOWHEIGHT = 0;
  int16_t LASTWINDOWWIDTH = 0;
  int16_t MINWINDOWHEIGHT = 0;
  int16_t MINWINDOWWIDTH = 0;
  int16_t WINDOWHEIGHT = 0;
  int16_t WINDOWWIDTH = 0;
  // ---- Names
  std::string THREADNAME;     // 64: the name of its layout, help page and log records
  std::string HELPNAME;       // 32: its hook name
  std::string PROCEDURENAME;  // 32: the key of its use right
  std::string MODULEID;       // 2
  Window* WINDOW = nullptr;

 protected:
  // ---- The handlers, in slot order; a non-zero answer asks to leave the window.
  virtual int32_t BEFOREOPEN() { return 0; }
  virtual int32_t WAKEUPFILES() { return 0; }
  virtual int32_t AFTERCLOSE() { return 0; }
  virtual int32_t AFTEROPEN() { return 0; }
  virtual int32_t AFTERRESTORE() { return 0; }
  virtual int32_t BEFOREFIRSTREFRESH() { return 0; }
  virtual int32_t AFTERFIRSTREFRESH() { return 0; }
  virtual int32_t FIELDEVENT() { return 0; }
  virtual int32_t WINDOWEVENT() { return 0; }
  virtual int32_t REFRESHDISPLAY() { return 0; }
  virtual int32_t RESIZE() { return 0; }
  virtual int32_t BEFORECLOSE() { return 0; }
  virtual int32_t FINISH() { return 0; }

 private:
  // The steps of START after the window opened; false when a handler asked to leave.
  bool startOpened();
  // The accept loop; ends when the window's loop ends or a handler asks to leave.
  void acceptLoop();
  // Handles one event; false when the loop is to end at once.
  bool handleEvent();
  bool windowEventHandling();
  bool logging() const;
  int32_t sizeCheck();
};

}  // namespace corvane
