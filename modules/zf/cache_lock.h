// Numbered lock 1 around the record caches and their budget, taken once by a
// thread's outermost cache call: the calls it makes in turn (a keep makes room,
// trims and stores) run under that one hold without lock rounds of their own.
#pragma once

#include "modules/zt/zt.h"

namespace corvane {

class RecordCacheLock {
 public:
  RecordCacheLock() {
    if (depth()++ == 0) ZTCSWAIT(kCacheLock, true);
  }
  ~RecordCacheLock() {
    if (--depth() == 0) ZTCSRELEASE(kCacheLock, true);
  }
  RecordCacheLock(const RecordCacheLock&) = delete;
  RecordCacheLock& operator=(const RecordCacheLock&) = delete;

 private:
  static constexpr int32_t kCacheLock = 1;
  // How deep the calling thread is in cache calls (per system thread, as the
  // lock's hold is).
  static int& depth();
};

}  // namespace corvane
