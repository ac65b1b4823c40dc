// Procedure threads: numbers 1 to 64, start with its hand-shake, adoption of a
// thread that was not started here, the end of a thread, and data blocks.
#include <array>
#include <atomic>
#include <exception>
#include <fmt/format.h>
#include <future>
#include <system_error>
#include <thread>

#include "runtime/threads/thread_context.h"

namespace corvane {

using threads_detail::ThreadContext;

namespace {

struct Slot {
  std::shared_ptr<ThreadContext> context;
  std::thread thread;
  bool inUse = false;
  uint64_t generation = 0;
};

struct Registry {
  std::mutex mutex;
  std::condition_variable ended;
  std::array<Slot, kMaxThreads> slots;

  // Threads still running at exit are left to the end of the process.
  ~Registry() {
    for (Slot& slot : slots) {
      if (!slot.thread.joinable()) continue;
      if (slot.inUse)
        slot.thread.detach();
      else
        slot.thread.join();
    }
  }
};

Registry& registry() {
  static Registry state;
  return state;
}

// The calling thread's context while it is a procedure thread; its slot owns it.
// The library is linked, never loaded later, so its thread-local storage is in
// place at start: the initial-exec model reads it without a call.
[[gnu::tls_model("initial-exec")]] thread_local ThreadContext* tContext = nullptr;

// Takes the lowest free number for a new context; -1 when none is free. Hands
// back the finished std::thread that had the number, for the caller to join.
int claimSlot(std::thread& previous) {
  Registry& reg = registry();
  std::lock_guard lock(reg.mutex);
  for (int index = 0; index < kMaxThreads; ++index) {
    Slot& slot = reg.slots[index];
    if (slot.inUse) continue;
    previous = std::move(slot.thread);
    slot.context = std::make_shared<ThreadContext>();
    slot.context->number = index + 1;
    slot.inUse = true;
    ++slot.generation;
    return index;
  }
  return -1;
}

void freeSlot(int number) {
  Registry& reg = registry();
  {
    std::lock_guard lock(reg.mutex);
    Slot& slot = reg.slots[number - 1];
    slot.inUse = false;
    slot.context.reset();
  }
  reg.ended.notify_all();
}

// The end of a thread that had Context: its blocks go first (its tables close,
// its windows go) with the context no longer its own, so that whoever joins it
// finds them gone; then its number is free.
void endThread(ThreadContext& context) {
  tContext = nullptr;
  std::vector<std::shared_ptr<void>> blocks;
  {
    std::lock_guard lock(context.mutex);
    blocks.swap(context.blocks);
  }
  blocks.clear();
  freeSlot(context.number);
}

void runBody(const std::shared_ptr<ThreadContext>& context, const ThreadBody& body) {
  acquireRunLock();
  try {
    body();
  } catch (const std::exception& fault) {
    fmt::print(stderr, "thread {} ended by a fault: {}\n", context->number, fault.what());
  } catch (...) {
    fmt::print(stderr, "thread {} ended by an unknown fault\n", context->number);
  }
  if (holdsRunLock()) releaseRunLock();
}

}  // namespace

namespace threads_detail {

ThreadContext& self() {
  if (tContext) return *tContext;
  thread_local ThreadContext own;
  return own;
}

std::shared_ptr<ThreadContext> contextOf(int number) {
  if (number == 0) return tContext ? tContext->shared_from_this() : nullptr;
  if (number < 1 || number > kMaxThreads) return nullptr;
  Registry& reg = registry();
  std::lock_guard lock(reg.mutex);
  const Slot& slot = reg.slots[number - 1];
  return slot.inUse ? slot.context : nullptr;
}

}  // namespace threads_detail

int startThread(ThreadBody body) {
  std::thread previous;
  const int index = claimSlot(previous);
  if (index < 0) return 0;
  if (previous.joinable()) previous.join();  // it has already freed its number
  Registry& reg = registry();
  std::shared_ptr<ThreadContext> context;
  {
    std::lock_guard lock(reg.mutex);
    context = reg.slots[index].context;
  }
  std::promise<void> running;
  std::future<void> ran = running.get_future();
  try {
    std::thread thread([context, body = std::move(body), running = std::move(running)]() mutable {
      tContext = context.get();
      running.set_value();
      runBody(context, body);
      endThread(*context);
    });
    std::lock_guard lock(reg.mutex);
    reg.slots[index].thread = std::move(thread);
  } catch (const std::system_error&) {
    freeSlot(index + 1);
    return 0;
  }
  ran.wait();
  return index + 1;
}

int threadNumber() { return tContext ? tContext->number : 0; }

int adoptThread() {
  if (tContext) return tContext->number;
  std::thread previous;
  const int index = claimSlot(previous);
  if (index < 0) return 0;
  if (previous.joinable()) previous.join();
  tContext = threads_detail::contextOf(index + 1).get();  // the slot keeps it until leaveThread
  acquireRunLock();
  return index + 1;
}

void leaveThread() {
  if (!tContext) return;
  if (holdsRunLock()) releaseRunLock();
  endThread(*tContext);  // the slot keeps the context alive until its number is free
}

bool threadRuns(int number) { return threads_detail::contextOf(number) != nullptr; }

void joinThread(int number) {
  if (number < 1 || number > kMaxThreads) return;
  RunLockGap gap;
  Registry& reg = registry();
  std::unique_lock lock(reg.mutex);
  const Slot& slot = reg.slots[number - 1];
  const uint64_t generation = slot.generation;
  reg.ended.wait(lock, [&] { return !slot.inUse || slot.generation != generation; });
}

int threadsRunning() {
  Registry& reg = registry();
  std::lock_guard lock(reg.mutex);
  int count = 0;
  for (const Slot& slot : reg.slots) count += slot.inUse ? 1 : 0;
  return count;
}

namespace threads_detail {

int newBlockKind() {
  static std::atomic<int> kinds{0};
  return kinds.fetch_add(1, std::memory_order_relaxed);
}

void* ownBlock(int kind) {
  const ThreadContext& context = self();
  const auto index = static_cast<std::size_t>(kind);
  return index < context.blocks.size() ? context.blocks[index].get() : nullptr;
}

void* addOwnBlock(int kind, std::shared_ptr<void> block) {
  ThreadContext& context = self();
  const auto index = static_cast<std::size_t>(kind);
  std::lock_guard lock(context.mutex);
  if (index >= context.blocks.size()) context.blocks.resize(index + 1);
  context.blocks[index] = std::move(block);
  return context.blocks[index].get();
}

std::shared_ptr<void> blockOf(int number, int kind) {
  const std::shared_ptr<ThreadContext> context = contextOf(number);
  if (!context) return nullptr;
  const auto index = static_cast<std::size_t>(kind);
  std::lock_guard lock(context->mutex);
  return index < context->blocks.size() ? context->blocks[index] : nullptr;
}

}  // namespace threads_detail

}  // namespace corvane
