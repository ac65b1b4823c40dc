// The published screen: the state of every open window, a journal of changes,
// what each thread has done with the events posted to it, and whether anyone
// can answer a dialog.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "runtime/ui/screen_detail.h"

namespace corvane {
namespace {

constexpr std::size_t kJournalSize = 1024;
constexpr std::size_t kMaxActions = 64;

struct Screen {
  std::mutex mutex;
  std::condition_variable changed;
  uint64_t version = 0;
  std::map<int32_t, WindowState> windows;  // by id, which grows with each open
  std::deque<ScreenChange> journal;
  uint64_t dropped = 0;  // the version of the newest change no longer in the journal
  std::deque<DesktopAction> actions;
  std::map<int, ThreadProgress> progress;
  std::atomic<bool> attached{false};
  std::atomic<uint64_t> serial{0};
};

Screen& screen() {
  static Screen state;
  return state;
}

void record(Screen& s, ScreenChange::Kind kind, const WindowState& state) {
  ++s.version;
  s.journal.push_back({s.version, kind, state});
  if (s.journal.size() > kJournalSize) {
    s.dropped = s.journal.front().version;
    s.journal.pop_front();
  }
}

}  // namespace

namespace ui_detail {

void publishWindow(const WindowState& state) {
  Screen& s = screen();
  {
    std::lock_guard lock(s.mutex);
    const auto found = s.windows.find(state.id);
    if (found == s.windows.end()) {
      s.windows.emplace(state.id, state);
      record(s, ScreenChange::Kind::Opened, state);
    } else if (!(found->second == state)) {
      found->second = state;
      record(s, ScreenChange::Kind::Changed, state);
    } else {
      return;
    }
  }
  s.changed.notify_all();
}

void withdrawWindow(int32_t id) {
  Screen& s = screen();
  {
    std::lock_guard lock(s.mutex);
    const auto found = s.windows.find(id);
    if (found == s.windows.end()) return;
    record(s, ScreenChange::Kind::Closed, found->second);
    s.windows.erase(found);
  }
  s.changed.notify_all();
}

void reportProgress(int thread, bool waiting, uint64_t serial) {
  Screen& s = screen();
  {
    std::lock_guard lock(s.mutex);
    ThreadProgress& progress = s.progress[thread];
    progress.waiting = waiting;
    progress.lastSerial = std::max(progress.lastSerial, serial);
    ++s.version;
  }
  s.changed.notify_all();
}

}  // namespace ui_detail

void attachScreen(bool attached) { screen().attached = attached; }

bool screenAttached() { return screen().attached; }

std::vector<WindowState> screenWindows() {
  Screen& s = screen();
  std::lock_guard lock(s.mutex);
  std::vector<WindowState> all;
  for (const auto& [id, state] : s.windows) all.push_back(state);
  return all;
}

std::optional<WindowState> screenWindow(int32_t id) {
  Screen& s = screen();
  std::lock_guard lock(s.mutex);
  const auto found = s.windows.find(id);
  if (found == s.windows.end()) return std::nullopt;
  return found->second;
}

uint64_t screenVersion() {
  Screen& s = screen();
  std::lock_guard lock(s.mutex);
  return s.version;
}

std::vector<ScreenChange> screenChangesSince(uint64_t version) {
  Screen& s = screen();
  std::lock_guard lock(s.mutex);
  std::vector<ScreenChange> changes;
  for (const ScreenChange& change : s.journal)
    if (change.version > version) changes.push_back(change);
  return changes;
}

std::optional<std::vector<ScreenChange>> screenChangesAfter(uint64_t version) {
  Screen& s = screen();
  std::lock_guard lock(s.mutex);
  if (version < s.dropped) return std::nullopt;
  std::vector<ScreenChange> changes;
  for (const ScreenChange& change : s.journal)
    if (change.version > version) changes.push_back(change);
  return changes;
}

bool requestDesktopAction(DesktopAction action) {
  Screen& s = screen();
  if (!s.attached) return false;
  {
    std::lock_guard lock(s.mutex);
    s.actions.push_back(std::move(action));
    if (s.actions.size() > kMaxActions) s.actions.pop_front();  // nobody takes them: keep the newest
    ++s.version;
  }
  s.changed.notify_all();
  return true;
}

std::vector<DesktopAction> takeDesktopActions() {
  Screen& s = screen();
  std::lock_guard lock(s.mutex);
  std::vector<DesktopAction> taken(std::make_move_iterator(s.actions.begin()), std::make_move_iterator(s.actions.end()));
  s.actions.clear();
  return taken;
}

bool waitScreenChange(uint64_t version, std::chrono::milliseconds limit) {
  RunLockGap gap;
  Screen& s = screen();
  std::unique_lock lock(s.mutex);
  return s.changed.wait_for(lock, limit, [&] { return s.version > version; });
}

ThreadProgress threadProgress(int thread) {
  Screen& s = screen();
  ThreadProgress progress;
  {
    std::lock_guard lock(s.mutex);
    if (const auto found = s.progress.find(thread); found != s.progress.end()) progress = found->second;
  }
  progress.ended = !threadRuns(thread);
  return progress;
}

uint64_t nextEventSerial() { return ++screen().serial; }

}  // namespace corvane
