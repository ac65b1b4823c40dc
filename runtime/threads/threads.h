// Procedure threads that take turns. Each procedure runs on a std::thread of its
// own, numbered 1 to 64; one process-wide run lock lets only one of them run
// module code at a time, and a thread gives the lock up whenever it waits (for
// an event, a timer, a yield, or a blocking call outside the system). Each
// thread has a context of its own: an event queue, timers and data blocks.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace corvane {

inline constexpr int kMaxThreads = 64;

// ---- The run lock
// Fair: threads get it in the order in which they asked for it, so a yield gives
// every thread that waits a turn before the yielding thread runs again.
void acquireRunLock();
void releaseRunLock();
bool holdsRunLock();
// Gives the lock up and takes it again behind every thread already waiting.
void yieldRunLock();

// Releases the run lock for its lifetime when the calling thread holds it, and
// takes it again at the end: the frame of a blocking call.
class RunLockGap {
 public:
  RunLockGap();
  ~RunLockGap();
  RunLockGap(const RunLockGap&) = delete;
  RunLockGap& operator=(const RunLockGap&) = delete;

 private:
  bool held_;
};

// Holds the run lock for its lifetime; for threads that are not procedure
// threads (I/O threads) when they touch anything but an event queue.
class RunLockHold {
 public:
  RunLockHold() { acquireRunLock(); }
  ~RunLockHold() { releaseRunLock(); }
  RunLockHold(const RunLockHold&) = delete;
  RunLockHold& operator=(const RunLockHold&) = delete;
};

// Runs a call that can block (database, socket, child process) with the run lock
// released, so that other threads run meanwhile:
//   const ssize_t got = runBlocking([&] { return ::read(fd, buffer, size); });
template <class Call>
decltype(auto) runBlocking(Call&& call) {
  RunLockGap gap;
  return std::forward<Call>(call)();
}

// ---- Procedure threads
using ThreadBody = std::function<void()>;

// Starts Body on a new thread with the lowest free number and returns that
// number once the new thread reports that it runs (it then waits for the run
// lock); 0 when all 64 numbers are in use. A body that throws ends its thread;
// the fault is written to stderr.
int startThread(ThreadBody body);
// The calling thread's number; 0 on a thread that is not a procedure thread.
int threadNumber();
// Makes the calling thread (one not started by startThread: the main program's,
// a test's) a procedure thread with the lowest free number and takes the run
// lock; 0 when no number is free. leaveThread gives both back.
int adoptThread();
void leaveThread();
// True while a thread of that number runs.
bool threadRuns(int number);
// Waits, outside the run lock, until the thread that now has the number ended.
void joinThread(int number);
// Procedure threads that run now.
int threadsRunning();

// ---- Events
// Event numbers of the run-time layer. The system's own events start at 1024.
namespace event {
inline constexpr int32_t kAccepted = 1;
inline constexpr int32_t kNewSelection = 2;
inline constexpr int32_t kScrollUp = 3;
inline constexpr int32_t kScrollDown = 4;
inline constexpr int32_t kPageUp = 5;
inline constexpr int32_t kPageDown = 6;
inline constexpr int32_t kScrollTop = 7;
inline constexpr int32_t kScrollBottom = 8;
inline constexpr int32_t kLocate = 9;
inline constexpr int32_t kAlertKey = 15;
inline constexpr int32_t kPreAlertKey = 16;
inline constexpr int32_t kScrollDrag = 20;
inline constexpr int32_t kTabChanging = 21;
inline constexpr int32_t kSelected = 257;
inline constexpr int32_t kCloseWindow = 513;
inline constexpr int32_t kCloseDown = 514;
inline constexpr int32_t kOpenWindow = 515;
inline constexpr int32_t kOpenFailed = 516;
inline constexpr int32_t kLoseFocus = 517;
inline constexpr int32_t kGainFocus = 518;
inline constexpr int32_t kSuspend = 520;
inline constexpr int32_t kResume = 521;
inline constexpr int32_t kTimer = 523;
inline constexpr int32_t kMove = 544;
inline constexpr int32_t kSize = 545;
inline constexpr int32_t kCompleted = 549;
inline constexpr int32_t kMoved = 560;
inline constexpr int32_t kSized = 561;
inline constexpr int32_t kUser = 1024;  // first of the system's own events
}  // namespace event

// One event in a thread's queue. Window 0 is the thread itself (whatever window
// its current loop runs on); control 0 is the window rather than a control.
struct Event {
  Event() = default;
  explicit Event(int32_t code, int32_t window = 0, int32_t control = 0)
      : code(code), window(window), control(control) {}

  int32_t code = 0;
  int32_t window = 0;
  int32_t control = 0;
  int32_t key = 0;        // key code of a key event
  int32_t keyState = 0;   // shift state of a key event
  int64_t value = 0;      // row, choice, number the event carries
  std::string text;       // typed text, answer, item the event carries
  uint64_t serial = 0;    // set on events posted from outside the system, to follow them
};
using EventFilter = std::function<bool(const Event&)>;

// Puts an event at the back of thread Number's queue (0: the calling thread's);
// any thread may post, with or without the run lock. False when no thread of
// that number runs.
bool postEvent(int number, Event event);
// Puts an event at the front of the calling thread's own queue.
void postEventFront(Event event);
// The first event of the calling thread's queue that Filter takes, without
// taking it.
std::optional<Event> peekEvent(const EventFilter& filter = {});
// Removes the first event that Filter takes; false when there was none.
bool discardEvent(const EventFilter& filter = {});
// Events in the calling thread's queue.
std::size_t pendingEvents();

// Waits, with the run lock released, for the first event that Filter takes (the
// others stay queued) or a due timer whose timer event Filter takes, and makes
// it the thread's current event. Every call gives other threads a turn, even
// when an event is ready. Filter runs inside the queue's lock: it must not call
// back into the queue or the thread's data blocks. Nothing (and the current event unchanged) when Limit
// passed first.
std::optional<Event> waitEvent(const EventFilter& filter = {},
                               std::optional<std::chrono::milliseconds> limit = std::nullopt);
// The event the calling thread's loop handles now (code 0: none).
const Event& currentEvent();
void setCurrentEvent(Event event);

// ---- Timers
// Ticks are hundredths of a second.
inline constexpr std::chrono::milliseconds kTick{10};
// Sets timer Id of the calling thread to fire every Ticks ticks (0 stops it);
// when it fires, waitEvent hands out a timer event with window Id.
void setTimer(int32_t id, int32_t ticks);
int32_t timerOf(int32_t id);

// ---- The thread's context
// Everything a thread keeps for itself hangs off one context, reached through a
// thread_local pointer that the thread's start sets: its event queue and timers,
// and its blocks (each module's thread block, the window stack, the store's
// connection with its table handles and record buffers). A block is made,
// value-initialised, at its first use on the thread, and a new thread of the same
// number starts with fresh blocks. The thread reaches its own blocks without a
// lock or a search by name; code that reads another thread's block does so by
// the thread's number, under the run lock.
namespace threads_detail {
// The index of a kind of block, the same on every thread.
int newBlockKind();
template <class T>
int blockKind() {
  static const int kind = newBlockKind();
  return kind;
}
// The calling thread's block of that kind; nullptr before its first use.
void* ownBlock(int kind);
void* addOwnBlock(int kind, std::shared_ptr<void> block);
std::shared_ptr<void> blockOf(int number, int kind);
}  // namespace threads_detail

// The calling thread's block of type T.
template <class T>
T& threadBlock() {
  const int kind = threads_detail::blockKind<T>();
  if (void* block = threads_detail::ownBlock(kind)) return *static_cast<T*>(block);
  return *static_cast<T*>(threads_detail::addOwnBlock(kind, std::make_shared<T>()));
}
// Thread Number's block of type T, or nullptr when it has none; read it under the run lock.
template <class T>
T* threadBlockOf(int number) {
  return static_cast<T*>(threads_detail::blockOf(number, threads_detail::blockKind<T>()).get());
}

// ---- Fatal stops
// Shows Message (on stderr while no screen is attached) and ends the program at
// once with exit code 1, with no clean-up; offers a debugger break first when
// one is attached and Offer is set.
[[noreturn]] void stopProgram(std::string_view message, bool offerDebugger = false);

}  // namespace corvane
