// Thread messages in one process-wide queue kept in receiver order, and signals
// posted as events.
#include "modules/zt/messages.h"

#include <algorithm>
#include <cstdlib>
#include <fmt/format.h>
#include <vector>

#include "modules/gx/gx.h"
#include "modules/zt/zt_state.h"
#include "modules/zv/zv.h"
#include "modules/zx/zx.h"

namespace corvane {

using namespace zt_detail;

namespace {

constexpr int32_t kWrongType = -9;

struct Message {
  int32_t TOTHREAD = 0;
  int32_t FROMTHREAD = 0;
  int16_t TYPE = 0;  // always positive
  FixedBytes<kPackedSize> VALUE;  // packed, or plain text padded with blanks
};

// Guarded by numbered lock 1.
std::vector<Message>& messageQ() {
  static std::vector<Message> queue;
  return queue;
}

std::vector<Message>::iterator firstFor(int32_t thread) {
  std::vector<Message>& queue = messageQ();
  return std::find_if(queue.begin(), queue.end(), [&](const Message& m) { return m.TOTHREAD == thread; });
}

// Takes the first message for Thread; NotFound when there is none.
std::optional<Message> pop(int32_t thread) {
  ZTCSWAIT(1, true);
  std::optional<Message> taken;
  if (const auto found = firstFor(thread); found != messageQ().end()) {
    taken = std::move(*found);
    messageQ().erase(found);
  }
  ZTCSRELEASE(1, true);
  return taken;
}

int16_t positive(int16_t type) { return static_cast<int16_t>(std::abs(type)); }

void postSignal(int32_t thread, int32_t code) { postEvent(thread, Event(code)); }

void postUnlessShuttingDown(int32_t thread, int32_t code) {
  if (!zx_glob.ZXSHUTTINGDOWN) postSignal(thread, code);
}

}  // namespace

namespace zt_detail {

void discardMessages(int32_t thread) {
  while (ztPopMessage(thread, nullptr, 0, {}, true) != kNoMessage) {
  }
}

bool takeFirstMessage(int32_t thread, int16_t& type, std::string& value) {
  const std::optional<Message> message = pop(thread);
  if (!message) return false;
  type = message->TYPE;
  value = message->VALUE.view();
  return true;
}

}  // namespace zt_detail

int32_t ZTPUTMESSAGE(int32_t toThread, int16_t type, ValueRef value) {
  Message message{toThread, threadNumber(), positive(type), {}};
  if (type < 0) {
    std::string text(utf8Cut(value.text(), kPackedSize));
    text.resize(kPackedSize, ' ');
    message.VALUE.assign(text);
  } else {
    ZVPACK(message.TYPE, value, message.VALUE.span());
  }
  ZTCSWAIT(1, true);
  std::vector<Message>& queue = messageQ();
  // After every message for the same receiver: each receiver reads first in, first out.
  const auto at = std::upper_bound(queue.begin(), queue.end(), toThread,
                                   [](int32_t to, const Message& m) { return to < m.TOTHREAD; });
  queue.insert(at, std::move(message));
  ZTCSRELEASE(1, true);
  return 0;
}

int32_t ztPopMessage(int32_t thread, int32_t* fromThread, int16_t type, ValueRef value, bool quiet) {
  thread = threadOrSelf(thread);
  const std::optional<Message> message = pop(thread);
  int32_t code = kNoMessage;
  if (message) code = message->TYPE == positive(type) ? 0 : kWrongType;
  if (code == 0) {
    if (type < 0)
      value.setText(message->VALUE.view());
    else
      ZVUNPACK(message->TYPE, message->VALUE.view(), value);
    if (fromThread) *fromThread = message->FROMTHREAD;
    return 0;
  }
  if (quiet) return code;
  if (code == kWrongType)
    return GXDISPLAYERROR(0,
                          fmt::format("ztPopMessage: Wrong message type. Expected:{} ({}), got:{} ({})",
                                      clip(ZVTYPENAME(positive(type))), type,
                                      clip(ZVTYPENAME(message->TYPE)), message->TYPE),
                          code);
  return GXDISPLAYERROR(0, fmt::format("ztPopMessage: Cannot GET message for thread#{}", thread), code);
}

int32_t ZTGETMESSAGE(int32_t* fromThread, int16_t type, ValueRef value) {
  return ztPopMessage(0, fromThread, type, value, false);
}

int16_t ZTISMESSAGE() {
  ZTCSWAIT(1, true);
  const auto found = firstFor(threadNumber());
  const int16_t type = found == messageQ().end() ? 0 : found->TYPE;
  ZTCSRELEASE(1, true);
  return type;
}

void ZTSIGNAL(int32_t thread) { postSignal(thread, kSignalFromThread + threadNumber()); }
void ZTSIGNALIDLE(int32_t thread) { postUnlessShuttingDown(thread, kSignalIdle); }
void ZTSIGNALBUSY(int32_t thread) { postUnlessShuttingDown(thread, kSignalBusy); }
void ZTSIGNALFILEIDLE(int32_t thread) { postUnlessShuttingDown(thread, kSignalFileIdle); }
void ZTSIGNALSTOPLL(int32_t thread) { postUnlessShuttingDown(thread, kSignalStopLL); }

int32_t ZTISSIGNAL() {
  const int32_t code = currentEvent().code;
  return code > kSignalFromThread && code <= kSignalFromThread + kMaxThreads ? code - kSignalFromThread : 0;
}

bool ZTISIDLE() { return currentEvent().code == kSignalIdle; }
bool ZTISBUSY() { return currentEvent().code == kSignalBusy; }
bool ZTISFILEIDLE() { return currentEvent().code == kSignalFileIdle; }
bool ZTISSTOPLL() { return currentEvent().code == kSignalStopLL; }

}  // namespace corvane
