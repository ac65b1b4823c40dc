// The window registry and the window actions.
#include "modules/zt/windows.h"

#include <algorithm>
#include <fmt/format.h>

#include "modules/as/as.h"
#include "modules/gx/gx.h"
#include "modules/zt/close.h"
#include "modules/zt/glob.h"
#include "modules/zt/zt_state.h"
#include "modules/zx/glob.h"
#include "modules/zx/zx.h"

namespace corvane {

using namespace zt_detail;

namespace {

constexpr double kMinScale = 0.1;
constexpr double kMaxScale = 10.0;

void checkRef(std::string_view who, int32_t ref) {
  if (ref < 1 || ref > kMaxThreads) stopProgram(fmt::format("{}: Given invalid window ref [{}]", who, ref));
}

void ztPutWindowRef(int32_t ref, int32_t window) {
  checkRef("ztPutWindowRef", ref);
  registry().windowSlot[ref - 1] = window;
}

// The window in the slot, taken under lock 1.
Window* windowInSlot(int32_t ref) {
  ZTCSWAIT(1, true);
  Window* window = ztGetWindowRef(ref);
  ZTCSRELEASE(1, true);
  return window;
}

void ztPushWindowRef(int16_t ref) { registry().emptyRefs.push_back(ref); }

bool onFrameOrNoFrame() { return !zx_glob.ZXFRAMERUNNING || threadNumber() == zx_glob.ZXFRAMETHREAD; }

// Yields, with lock 1 released, until a child window of the frame may open
// from this thread or the system shuts down. Called holding lock 1.
void waitForMdiGate() {
  while (!GXCANOPENMDI(false) && !zx_glob.ZXSHUTTINGDOWN) {
    ZTCSRELEASE(1);
    ZTTHREADYIELD(0, false);
    ZTCSWAIT(1);
  }
}

bool coloursInput(ControlKind kind) { return kind == ControlKind::Entry || kind == ControlKind::TextBox; }

// Grows or shrinks the window about its centre to the user's font, and gives its
// controls the user's font and the configured colours.
void scaleAndColour(Window& window) {
  double scale = 1.0;
  const auto& font = zx_glob.ZXFONT;
  if (font.SIZE != 0 && window.fontSize != 0 && font.SIZE != window.fontSize)
    scale = static_cast<double>(font.SIZE) / window.fontSize;
  if (zt_glob.ztWindowScale != 0 && zt_glob.ztWindowScale != 100) scale *= zt_glob.ztWindowScale / 100.0;
  scale = std::clamp(scale, kMinScale, kMaxScale);
  const auto scaled = [scale](int32_t value) { return static_cast<int32_t>(value * scale); };
  if (scale != 1.0 && !window.maximised) {
    window.x -= (scaled(window.width) - window.width) / 2;
    window.y -= (scaled(window.height) - window.height) / 2;
    window.width = scaled(window.width);
    window.height = scaled(window.height);
  }
  window.x = std::max(window.x, 0);
  window.y = std::max(window.y, 0);
  const int32_t threadColour = ZTTHREADCOLOUR(0);
  for (int number = 1; number <= window.controlCount(); ++number) {
    Control& control = window.control(number);
    if (scale != 1.0) {
      control.x = scaled(control.x);
      control.y = scaled(control.y);
      if (control.width > 1) control.width = scaled(control.width);
      if (control.height > 1) control.height = scaled(control.height);
    }
    if (font.SIZE != 0) {
      if (control.fontName.empty() || control.fontName == window.fontName) control.fontName = font.NAME;
      if (control.fontSize == 0 || control.fontSize == window.fontSize) control.fontSize = font.SIZE;
      if (control.fontColour == 0 || control.fontColour == window.fontColour) control.fontColour = font.COLOUR;
      if (control.fontStyle == 0 || control.fontStyle == window.fontStyle) control.fontStyle = font.STYLE;
    }
    int32_t fill = -1;
    if (coloursInput(control.kind)) fill = threadColour != -1 ? threadColour : zt_glob.ztEntryFillColour;
    if (control.kind == ControlKind::Button) fill = zt_glob.ztButtonFillColour;
    if (control.kind == ControlKind::List) fill = threadColour != -1 ? threadColour : zt_glob.ztListFillColour;
    if (fill != -1) control.fillColour = fill;
  }
  if (font.SIZE != 0) {
    window.fontName = font.NAME;
    window.fontSize = font.SIZE;
    window.fontColour = font.COLOUR;
    window.fontStyle = font.STYLE;
  }
  ZTSETWINDOWCOLOUR(window, zt_glob.ztWindowFillColour);
}

// The windows of the calling thread's stack from the top down, with the error
// beep (nothing on a headless screen) for an empty slot.
template <class Act>
void forEachWindow(bool lowerOnly, Act act) {
  const int32_t thread = threadNumber();
  if (!validThread(thread)) return;
  const std::vector<WindowRef> stack = registry().refStack[thread - 1];
  for (auto entry = stack.rbegin(); entry != stack.rend(); ++entry) {
    if (lowerOnly && entry == stack.rbegin()) continue;
    if (Window* window = windowInSlot(entry->ref)) act(*window);
  }
}

// Gives the top entry of the thread's stack back; the window it held.
Window* popTopEntry(int32_t thread, int16_t* busyDepth = nullptr) {
  Registry& reg = registry();
  std::vector<WindowRef>& stack = reg.refStack[thread - 1];
  const WindowRef entry = stack.back();
  stack.pop_back();
  ztPushWindowRef(entry.ref);
  ZTCSWAIT(1, true);
  Window* window = ztGetWindowRef(entry.ref);
  ztPutWindowRef(entry.ref, 0);
  reg.topRef[thread - 1] = stack.empty() ? 0 : stack.back().ref;
  ZTCSRELEASE(1, true);
  if (busyDepth) *busyDepth = entry.busyDepth;
  return window;
}

}  // namespace

Window* ztGetWindowRef(int32_t ref) {
  checkRef("ztGetWindowRef", ref);
  const int32_t id = registry().windowSlot[ref - 1];
  return id == 0 ? nullptr : findWindow(id);
}

int32_t ztThreadTopRef(int32_t thread) {
  thread = threadOrSelf(thread);
  return validThread(thread) ? registry().topRef[thread - 1] : 0;
}

int32_t ztThreadWindowCount(int32_t thread) {
  thread = threadOrSelf(thread);
  return validThread(thread) ? registry().windowCount[thread - 1] : 0;
}

int32_t ztOpenWindowTotal() { return registry().openWindowTotal; }

bool ZTOPENWINDOW(Window& window, std::string_view hookName, int32_t* lockValue, bool force) {
  if (!clip(hookName).empty() && ztHookDispatch(hookName, "[open]") != 0) return false;
  if (!force && zx_glob.ZXSHUTTINGDOWN) return false;
  Registry& reg = registry();
  const int32_t thread = threadNumber();
  if (onFrameOrNoFrame() || !validThread(thread)) {
    if (lockValue) *lockValue = ZTLOCK2ME(1, 0);
    ZTOPENTHIS(window);
    if (validThread(thread)) ++reg.windowCount[thread - 1];
  } else {
    if ((zt_glob.ztMaxOpenWindows != 0 && reg.openWindowTotal >= zt_glob.ztMaxOpenWindows) ||
        reg.emptyRefs.empty()) {
      GXMESSAGE(
          "Too many Corvane windows or menus open.\n\nClose a menu or a window and try the operation again.\n\nThe "
          "limit is set by a default in the ZT module. You can increase it up to 64. But beware, this many would put "
          "a considerable strain on the windows environment which can lead to strange effects.");
      return false;
    }
    const int16_t ref = reg.emptyRefs.back();
    reg.emptyRefs.pop_back();
    ZTCSWAIT(1);
    ztPutWindowRef(ref, window.id());
    ZTCSRELEASE(1);
    reg.refStack[thread - 1].push_back({ref, GXCURSORNORMAL()});
    ZTCSWAIT(1);
    if (!force) waitForMdiGate();
    const bool opens = !zx_glob.ZXSHUTTINGDOWN || force;
    if (opens) {
      if (lockValue) *lockValue = ZTLOCK2ME(1, 0);
      Window* owner = reg.topRef[thread - 1] != 0 ? ztGetWindowRef(reg.topRef[thread - 1]) : nullptr;
      ZTOPENTHIS(window, owner);  // over the thread's back-stop window when it has no other
      ztPutWindowRef(ref, window.id());
    }
    ZTCSRELEASE(1);
    if (!opens) {
      // Shut-down began during the wait: the reference is given back, not kept.
      int16_t busy = 0;
      popTopEntry(thread, &busy);
      GXCURSORREVERT(busy);
      return false;
    }
    reg.topRef[thread - 1] = ref;
    ++reg.openWindowTotal;
    ++reg.windowCount[thread - 1];
    if (!zt_glob.ztAllowMaximise && window.maximiseBox) {
      window.maximised = false;
      window.maximiseBox = false;
    }
    if (!zt_glob.ztAllowIconise && !window.icon.empty() && !ZTISTOPWINDOW()) {
      ZTRESTORETHIS(window);
      window.icon.clear();
    }
    scaleAndColour(window);
  }
  if (window.resizable) window.immediate = true;
  ASAUDITSETCONTEXT();
  window.publish();
  return true;
}

void ZTCLOSEWINDOW(Window& window, std::string_view hookName, bool noWait) {
  if (!clip(hookName).empty()) ztHookDispatch(hookName, "[close]");
  const int32_t thread = threadNumber();
  Registry& reg = registry();
  if (onFrameOrNoFrame() || !validThread(thread)) {
    ZTCLOSETHIS(window);
    if (validThread(thread)) --reg.windowCount[thread - 1];
    return;
  }
  if (reg.refStack[thread - 1].empty()) {
    GXMESSAGE("ztCloseWindow called out of context");
    return;
  }
  int16_t busy = 0;
  popTopEntry(thread, &busy);
  // While threads are being closed the closer's waiting window keeps the gate
  // shut; waiting for it here would keep the close from ever ending.
  if (!noWait && window.mdiChild && !zx_glob.ZXSHUTTINGDOWN && !ztClosingThreads()) {
    ZTCSWAIT(1);
    waitForMdiGate();
    ZTCSRELEASE(1);
  }
  ZTCLOSETHIS(window);
  GXCURSORREVERT(busy);
  --reg.openWindowTotal;
  --reg.windowCount[thread - 1];
  ASAUDITSETCONTEXT();
}

void ztForgetWindows(int32_t thread) {
  if (!validThread(thread)) return;
  Registry& reg = registry();
  while (!reg.refStack[thread - 1].empty()) {
    popTopEntry(thread);
    --reg.openWindowTotal;
  }
  reg.topRef[thread - 1] = 0;
  reg.windowCount[thread - 1] = 0;
}

bool ZTISTOPWINDOW() {
  const int32_t thread = threadNumber();
  return !validThread(thread) || registry().refStack[thread - 1].size() <= 1;
}

bool ZTISWINDOWOPEN() {
  if (zx_glob.ZXFRAMERUNNING && threadNumber() == zx_glob.ZXFRAMETHREAD) return true;
  return ztThreadWindowCount(0) > 0;
}

bool ZTISPARENTMAXIMISED() {
  if (ZTISTOPWINDOW()) return false;
  const std::vector<WindowRef>& stack = registry().refStack[threadNumber() - 1];
  if (stack.size() < 2) stopProgram("ztIsParentMaximised: Window ref missing!");
  const Window* parent = windowInSlot(stack[stack.size() - 2].ref);
  return parent && parent->maximised;
}

void ZTMAXIMISEWINDOWS() {
  forEachWindow(true, [](Window& w) { w.perform([](Window& own) { own.maximiseBox = true; }); });
}
void ZTDEMAXIMISEWINDOWS() {
  forEachWindow(true, [](Window& w) { w.perform([](Window& own) { own.maximiseBox = false; }); });
}
void ZTICONISEWINDOWS() { forEachWindow(true, ZTHIDETHIS); }
void ZTDEICONISEWINDOWS() { forEachWindow(true, ZTUNHIDETHIS); }
void ZTREDRAWWINDOWS() {
  if (zx_glob.ZXSHUTTINGDOWN) return;
  forEachWindow(false, [](Window&) {
    if (Window* current = topWindow()) ZTDISPLAYTHIS(*current);
  });
}

void ZTHIDEWINDOW(int32_t thread) {
  for (int32_t each = 1; each <= kMaxThreads; ++each) {
    if (thread != 0 ? each != thread : each == zx_glob.ZXFRAMETHREAD) continue;
    const int16_t ref = registry().topRef[each - 1];
    if (ref == 0) continue;
    if (Window* window = windowInSlot(ref)) ZTHIDETHIS(*window);
  }
}

void ZTALWAYSONTOP(bool on) {
  Window* current = topWindow();
  if (current && current->alwaysOnTop != on) current->alwaysOnTop = on;
}

void ZTSETFRAME(Window* frame) { registry().frameWindow = frame ? frame->id() : 0; }

int32_t ZTSETWINDOWCOLOUR(Window& window, std::optional<int32_t> colour) {
  const int32_t before = window.fillColour;
  if (!colour) return before;
  // Setting the colour a window already has first sets another, so that the
  // window repaints.
  if (*colour == before) window.fillColour = before + 1;
  window.fillColour = *colour;
  return before;
}

std::string ztTopWindowTitle(int32_t thread) {
  const int32_t ref = ztThreadTopRef(thread);
  if (ref == 0) return {};
  const Window* window = windowInSlot(ref);
  return window ? window->title.substr(0, 128) : "Unknown!!";
}

// ---- Window actions, each run on the window's own thread.
namespace {

void act(Window& window, int32_t action, std::function<void(Window&)> change) {
  const int32_t lock = ZTLOCK2ME(action, 0);
  window.perform(std::move(change));
  ZTUNLOCK(lock);
}

Window* current() { return topWindow(); }

}  // namespace

void ZTOPENTHIS(Window& window, Window* /*owner*/) {
  const int32_t lock = ZTLOCK2ME(1, 0);
  window.open();
  ZTUNLOCK(lock);
}
void ZTHIDETHIS(Window& window) { act(window, 2, [](Window& w) { w.hidden = true; w.publish(); }); }
void ZTUNHIDETHIS(Window& window) { act(window, 3, [](Window& w) { w.hidden = false; w.publish(); }); }
void ZTDISPLAYTHIS(Window& window) { act(window, 4, [](Window& w) { w.publish(); }); }
void ZTICONISETHIS(Window& window) { act(window, 5, [](Window& w) { w.iconised = true; w.publish(); }); }
void ZTRESTORETHIS(Window& window) { act(window, 6, [](Window& w) { w.iconised = false; w.publish(); }); }
void ZTCLOSETHIS(Window& window) { act(window, 7, [](Window& w) { w.close(); }); }
void ZTACTIVATETHIS(Window& window) { act(window, 9, [](Window& w) { w.active = true; w.publish(); }); }
void ZTDEACTIVATETHIS(Window& window) { act(window, 10, [](Window& w) { w.active = false; w.publish(); }); }

int ZTCREATETHIS(int /*control*/, ControlKind type, int parent) {
  Window* window = current();
  if (!window) return 0;
  const int32_t lock = ZTLOCK2ME(11, 0);
  const int created = window->add(type, {}, {}, parent);
  ZTUNLOCK(lock);
  return created;
}

namespace {

void onControl(int32_t action, int control, const std::function<void(Control&)>& change) {
  Window* window = current();
  if (!window || control < 1 || control > window->controlCount()) return;
  const int32_t lock = ZTLOCK2ME(action, 0);
  change(window->control(control));
  window->publish();
  ZTUNLOCK(lock);
}

}  // namespace

void ZTSHOWTHIS(int control) { onControl(12, control, [](Control& c) { c.hidden = false; }); }
// A destroyed control keeps its number (numbers follow definition order) and
// is gone from the screen.
void ZTDESTROYTHIS(int control) {
  onControl(13, control, [](Control& c) {
    c.hidden = true;
    c.disabled = true;
  });
}
void ZTUPDATETHIS(int control) { onControl(14, control, [](Control&) {}); }

}  // namespace corvane
