// The thread registry: thread start and its gate, registration, names and
// numbers, parents and colours, and the ordered clean-up of a thread's end.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <fmt/format.h>

#include "modules/gx/gx.h"
#include "modules/ol/ol.h"
#include "modules/tr/tr.h"
#include "modules/zd/zd.h"
#include "modules/zf/zf.h"
#include "modules/zt/glob.h"
#include "modules/zt/zt_state.h"
#include "modules/zx/glob.h"
#include "runtime/core/error_codes.h"
#include "runtime/core/text.h"
#include "modules/zv/zv.h"
#include "modules/zx/zx.h"

namespace corvane {

constinit ZtGlob zt_glob;

namespace zt_detail {

Registry& registry() {
  static Registry state;
  return state;
}

std::string fixedText(std::string_view text, std::size_t size) { return std::string(clip(utf8Cut(text, size))); }

}  // namespace zt_detail

using namespace zt_detail;

namespace {

// The display text of a packed value.
std::string packedText(int16_t type, std::string_view packed) {
  std::string text;
  std::string copy(packed);  // formatting may rewrite the value it shows
  ZVPACKEDFORMAT(type, copy, text, false);
  return text;
}

std::string defaultName(int32_t thread) { return fmt::format("Thread#:{}", thread); }

int32_t& parentOf(int32_t thread) { return registry().parent[thread - 1]; }

// A thread whose procedure ends (or fails) before it reports that it runs gives
// back its pending start and its registry entry, so the window gate opens again.
void forgetUnreportedStart(int32_t thread) {
  if (threadBlock<ZtThred>().ztStartReported || !validThread(thread)) return;
  ZTCSWAIT(1, true);
  --zt_glob.ZTPENDINGTHREADSTARTS;
  --registry().threadCount;
  parentOf(thread) = 0;
  registry().colour[thread - 1] = -1;
  discardMessages(thread);
  ZTCSRELEASE(1, true);
}

// The gate: thread starts are serialised, so a new thread does not start before
// the one started before it has reported that it runs. Ends holding lock 1.
void passStartGate(bool noWait) {
  if (zx_glob.ZXFRAMERUNNING && !zx_glob.ZXSHUTTINGDOWN && !noWait) {
    ZTCSWAIT(1);
    while (!GXCANOPENMDI(true)) {
      ZTCSRELEASE(1);
      ZTTHREADYIELD(0, false);
      ZTCSWAIT(1);
    }
    return;
  }
  ZTFLUSH();
  ZTCSWAIT(1);
}

int32_t startLocked(const ThreadProcedure& procedure, std::initializer_list<const StartValue*> values,
                    bool noWait) {
  passStartGate(noWait);
  Registry& reg = registry();
  if (reg.threadCount >= kMaxThreads) {
    ZTCSRELEASE(1);
    GXMESSAGE(fmt::format("Too many threads in use. Limit is {}", kMaxThreads), "ztThreadStart");
    return 0;
  }
  reg.threadStarting = 1;
  ++zt_glob.ZTPENDINGTHREADSTARTS;
  const int32_t thread = startThread([procedure] {
    const int32_t self = threadNumber();
    try {
      procedure();
    } catch (...) {
      forgetUnreportedStart(self);
      throw;
    }
    forgetUnreportedStart(self);
  });
  if (!validThread(thread)) {
    --zt_glob.ZTPENDINGTHREADSTARTS;
    reg.threadStarting = 0;
    ZTCSRELEASE(1);
    GXMESSAGE(thread > kMaxThreads ? fmt::format("Illegal thread number [{}]", thread) : "Cannot start a new thread!",
              "ztThreadStart");
    return thread;
  }
  ++reg.threadCount;
  ztForgetWindows(thread);  // left by an earlier thread of this number that never stopped
  ZTTHREADCOLOUR(thread, ZTTHREADCOLOUR(0));
  discardMessages(thread);
  parentOf(thread) = threadNumber();
  for (const StartValue* value : values)
    if (value->type != 0) ZTPUTMESSAGE(thread, value->type, value->value);
  ZTCSRELEASE(1);
  ZDLOGTRACE("ztThreadStart", fmt::format("Thread {}", thread));
  reg.threadStarting = 0;
  return thread;
}

bool numericText(std::string_view text, int32_t& value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  value = 0;
  if (text.empty()) return true;
  if (text.front() == '+') text.remove_prefix(1);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

void reportRunOnTop(std::string_view who, int32_t thread, std::string_view name) {
  const std::string& old = zt_glob.ZTTHREADNAME[thread - 1];
  if (old.empty()) return;
  GXDISPLAYERROR(0, fmt::format("{}:{} attempted to run on top of {}", who, clip(name), old), kErrorInternal);
}

}  // namespace

int32_t ZTTHREADSTART(const ThreadProcedure& procedure, const StartValue& value1, const StartValue& value2,
                      const StartValue& value3, const StartValue& value4, bool noWait) {
  ZDLOGENTRY("ztThreadStart");
  const bool monitor = GXMONITORACTIVE(false);
  if (monitor) GXMONITORSUSPEND();
  const int32_t thread = startLocked(procedure, {&value1, &value2, &value3, &value4}, noWait);
  if (monitor) GXMONITORRESUME();
  ZDLOGEXIT("ztThreadStart");
  return thread;
}

int32_t ZTTHREADRUNNING(std::string_view name, const StartSlot& slot1, const StartSlot& slot2,
                        const StartSlot& slot3, const StartSlot& slot4, bool noBackStop) {
  const int32_t thread = threadNumber();
  if (!validThread(thread)) return kErrorRefused;
  threadBlock<ZtThred>().ztThreadSelf = thread;
  if (!noBackStop)
    ztThreadSetBackStop(true, false);
  else
    registry().backStopOpen[thread - 1] = 0;
  while (registry().threadStarting) ZTTHREADYIELD(0, false);
  reportRunOnTop("ztThreadRunning", thread, name);
  ZTTHREADSETNAME(0, name);
  for (const StartSlot* slot : {&slot1, &slot2, &slot3, &slot4})
    if (slot->type != 0) ZTGETMESSAGE(nullptr, slot->type, slot->value);
  GXSETERRORCODE(0);
  --zt_glob.ZTPENDINGTHREADSTARTS;
  threadBlock<ZtThred>().ztStartReported = true;
  ZDLOGTRACE("ztThreadRunning", name);
  return 0;
}

void ZTTHREADREGISTER(std::string_view name) {
  const int32_t thread = threadNumber();
  if (!validThread(thread)) return;
  Registry& reg = registry();
  ++reg.threadCount;
  reg.colour[thread - 1] = -1;
  parentOf(thread) = 0;
  threadBlock<ZtThred>().ztThreadSelf = thread;
  threadBlock<ZtThred>().ztStartReported = true;
  reg.backStopOpen[thread - 1] = 0;
  reportRunOnTop("ztThreadRegister", thread, name);
  ZTTHREADSETNAME(0, name);
  GXSETERRORCODE(0);
}

void ZTTHREADSTOP(std::string_view name, bool noBackStop) {
  const int32_t thread = threadNumber();
  if (!validThread(thread)) return;
  const std::string registered = zt_glob.ZTTHREADNAME[thread - 1];
  if (clip(name) != registered)
    GXMESSAGE(fmt::format("{} attempted to stop {}", clip(name), registered));
  OLLLTHREADSTOP(0);
  int16_t type = 0;
  std::string first;
  if (ztThreadWindowCount(thread) != 0) {
    GXMESSAGE("Window still open on thread!", "ztThreadStop");
    // Its references go back, so that a later thread of this number starts clean.
    ztForgetWindows(thread);
  }
  if (takeFirstMessage(thread, type, first))
    GXMESSAGE(fmt::format("Un-read messages for thread!\n\nFirst is:\n[{}]", packedText(type, first)),
              "ztThreadStop");
  while (TRCOMMITTED(0) != 0) {
    TRABORT(0, "ztThreadStop: transaction still open", kErrorInternal);
    TREND(0, 0);
  }
  if (TRISTRANSACTIONSFAST(0) != 0) {
    GXMESSAGE("ztThreadStop: Transactions still fast!", "ztThreadStop");
    while (TRISTRANSACTIONSFAST(0) != 0) TRSAFETRANSACTIONS();
  }
  if (GXMONITORACTIVE(false)) {
    GXMESSAGE("Monitor still open on thread!", "ztThreadStop");
    while (GXMONITORACTIVE(false)) GXMONITORSTOP(0);
  }
  if (const int16_t file = ZFCLOSETIGHTALL(0); file != 0)
    GXMESSAGE("Cannot close file: " + ZFLABEL(file), "ztThreadStop");
  ZTTHREADCOLOUR(0, -1);
  Registry& reg = registry();
  for (int32_t child = 1; child <= kMaxThreads; ++child)
    if (parentOf(child) == thread) parentOf(child) = parentOf(thread);
  parentOf(thread) = 0;
  zt_glob.ZTTHREADNAME[thread - 1].clear();
  if (zt_glob.ZTACTIVETHREAD == thread) zt_glob.ZTACTIVETHREAD = 0;
  ZDLOGTRACE("ztThreadStop", name);
  if (!noBackStop) ztThreadSetBackStop(false, true);
  yieldRunLock();
  --reg.threadCount;
}

void ZTTHREADSETNAME(int32_t thread, std::string_view name) {
  thread = threadOrSelf(thread);
  if (!validThread(thread)) return;
  const std::string stored = fixedText(name, kNameSize);
  zt_glob.ZTTHREADNAME[thread - 1] = stored.empty() ? defaultName(thread) : stored;
}

std::string ZTTHREADNAME(int32_t thread) {
  thread = threadOrSelf(thread);
  if (!validThread(thread)) return defaultName(thread);
  return zt_glob.ZTTHREADNAME[thread - 1];
}

int32_t ZTTHREADNUMBER(std::string_view nameOrNumber) {
  int32_t number = 0;
  if (numericText(nameOrNumber, number)) return number == 0 ? zt_glob.ZTACTIVETHREAD : number;
  ZTFLUSH();
  const std::string wanted = upper(fixedText(nameOrNumber, kNameSize));
  for (int32_t thread = 1; thread <= kMaxThreads; ++thread)
    if (upper(zt_glob.ZTTHREADNAME[thread - 1]) == wanted) return thread;
  return 0;
}

int32_t ZTTHREADRESUME(std::string_view nameOrNumber, bool noRestore) {
  const int32_t thread = ZTTHREADNUMBER(nameOrNumber);
  // A number taken from the text is not checked by ZTTHREADNUMBER: one outside
  // 1 to 64 names no thread.
  if (!validThread(thread)) return 0;
  const int32_t ref = ztThreadTopRef(thread);
  if (ref == 0) return thread;
  const bool monitor = GXMONITORACTIVE(false);
  if (monitor) GXMONITORSUSPEND();
  ZTCSWAIT(1, true);
  Window* window = ztGetWindowRef(ref);
  ZTCSRELEASE(1, true);
  if (window) {
    ZTACTIVATETHIS(*window);
    if (!noRestore) ZTRESTORETHIS(*window);
    ZTUNHIDETHIS(*window);
  }
  if (monitor) GXMONITORRESUME();
  return thread;
}

int32_t ZTPARENT() {
  const int32_t thread = threadNumber();
  return validThread(thread) ? parentOf(thread) : 0;
}

void ZTFLUSH() {
  if (zt_glob.ZTPENDINGTHREADSTARTS == 0) return;
  if (!zx_glob.ZXFRAMERUNNING) stopProgram("ztFlush attempted before the frame has started!");
  if (threadNumber() == zx_glob.ZXFRAMETHREAD) return;
  while (zt_glob.ZTPENDINGTHREADSTARTS != 0) ZTTHREADYIELD(0, false);
}

int32_t ZTTHREADCOLOUR(int32_t thread, std::optional<int32_t> colour) {
  thread = threadOrSelf(thread);
  if (!validThread(thread)) return -1;
  int32_t& stored = registry().colour[thread - 1];
  const int32_t before = stored;
  if (colour) stored = *colour;
  return before;
}

bool ztBackStopOpen(int32_t thread) {
  thread = threadOrSelf(thread);
  return validThread(thread) && registry().backStopOpen[thread - 1] != 0;
}

void ztThreadSetBackStop(bool open, bool close) {
  const int32_t thread = threadNumber();
  if (!zx_glob.ZXFRAMERUNNING) stopProgram("ztThreadSetBackStop attempted before the frame has started!");
  if (thread == zx_glob.ZXFRAMETHREAD) stopProgram("ztThreadSetBackStop attempted on the frame!");
  if (!validThread(thread)) stopProgram(fmt::format("ztThreadSetBackStop given illegal thread#: {}", thread));
  uint8_t& isOpen = registry().backStopOpen[thread - 1];
  std::unique_ptr<Window>& backStop = threadBlock<ZtThred>().backStop;
  if (close) {
    isOpen = 0;
    if (backStop) ZTCLOSETHIS(*backStop);
    backStop.reset();
    return;
  }
  if (!open) return;
  isOpen = 0;
  backStop = std::make_unique<Window>(fmt::format("ZTTHREAD{:02}BACKSTOP", thread), "backstop");
  backStop->icon = "running.ico";
  ZTOPENTHIS(*backStop);
  isOpen = 1;
  backStop->title = fmt::format("Thread#{} back-stop", thread);
  ZTHIDETHIS(*backStop);
  // Runs the loop until its open event; what arrived before it stays for later.
  std::vector<Event> early;
  while (const std::optional<Event> next = backStop->nextEvent()) {
    if (!ZTTHREADACCEPT("ztThreadSetBackStop")) continue;
    if (next->code == event::kOpenWindow && next->window == backStop->id()) break;
    early.push_back(*next);
  }
  for (auto event = early.rbegin(); event != early.rend(); ++event) postEventFront(*event);
}

}  // namespace corvane
