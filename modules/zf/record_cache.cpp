// The table layer's record cache: copies of records by record number, shared by
// every thread of the process under numbered lock 1, bounded by the file
// system's record count and age settings. Ages are taken on a monotonic clock,
// so a copy of any age is recognised as old, however long ago it was cached.
#include <algorithm>
#include <vector>

#include "modules/zf/glob.h"
#include "modules/zf/table_layer.h"
#include "modules/zf/zf.h"
#include "modules/zt/zt.h"

namespace corvane {
namespace {

using SteadyClock = std::chrono::steady_clock;

TableLayer::Clock& cacheClock() {
  static TableLayer::Clock clock = [] { return SteadyClock::now(); };
  return clock;
}

// Numbered lock 1 guards every table's cache; callers normally hold it already.
class CacheLock {
 public:
  CacheLock() { ZTCSWAIT(kCacheLock, true); }
  ~CacheLock() { ZTCSRELEASE(kCacheLock, true); }
  CacheLock(const CacheLock&) = delete;
  CacheLock& operator=(const CacheLock&) = delete;

 private:
  static constexpr int32_t kCacheLock = 1;
};

bool olderThan(SteadyClock::time_point cachedAt, int32_t seconds) {
  return cacheClock()() - cachedAt >= std::chrono::seconds(seconds);
}

}  // namespace

void TableLayer::setCacheClock(Clock clock) { cacheClock() = clock ? std::move(clock) : [] { return SteadyClock::now(); }; }

void TableLayer::cacheDepth(int32_t& entrySize, int32_t& records) const {
  entrySize = static_cast<int32_t>(table_->cacheEntrySize());
  records = static_cast<int32_t>(cache_.size());
}

// A dropped copy's buffers are kept for the next copy, so that a scan that
// fills the cache does not allocate for every record.
bool TableLayer::dropCached(int32_t recNo, int32_t& delta) {
  const auto found = cache_.find(recNo);
  if (found == cache_.end()) return false;
  if (spare_.size() < cache_.size()) spare_.push_back(std::move(found->second));
  cache_.erase(found);
  --delta;
  return true;
}

bool TableLayer::cachePut(int32_t& delta) {
  const CacheLock lock;
  const int32_t limit = zf_glob.zfMaxCacheRecords;
  if (limit <= 0) return false;
  const RecordRef record = buffer();
  const int32_t recNo = getRecNo();
  auto found = cache_.find(recNo);
  const bool replaced = found != cache_.end();
  if (!replaced) {
    if (static_cast<int32_t>(cache_.size()) >= limit) cacheFlush(limit - 1, zf_glob.zfMaxCacheAge, delta);
    CacheEntry fresh;
    if (!spare_.empty()) {
      fresh = std::move(spare_.back());
      spare_.pop_back();
    }
    found = cache_.emplace(recNo, std::move(fresh)).first;
    ++delta;
  }
  CacheEntry& entry = found->second;
  entry.record.assign(record.record(), record.record() + table_->recordSize());
  entry.memos.assign(record.memos(), record.memos() + table_->layout.memoSize);
  entry.memosPresent = zfThred(fileNo()).NOMEMOACTIVE == 0;
  entry.cachedAt = cacheClock()();
  return replaced;
}

bool TableLayer::cacheGet(int32_t& delta) {
  const CacheLock lock;
  const int32_t recNo = getRecNo();
  const auto found = cache_.find(recNo);
  if (found == cache_.end()) return false;
  const CacheEntry& entry = found->second;
  if (!entry.memosPresent && zfThred(fileNo()).NOMEMOARMED == 0) return false;
  if (olderThan(entry.cachedAt, zf_glob.zfMaxCacheAge)) {
    dropCached(recNo, delta);
    return false;
  }
  const RecordRef record = buffer();
  std::copy(entry.record.begin(), entry.record.end(), record.record());
  if (entry.memosPresent) std::copy(entry.memos.begin(), entry.memos.end(), record.memos());
  return true;
}

bool TableLayer::cacheUnget(int32_t& delta) {
  const CacheLock lock;
  return dropCached(getRecNo(), delta);
}

void TableLayer::cacheFlush(int32_t keep, int32_t age, int32_t& delta) {
  const CacheLock lock;
  if (keep <= 0 || age <= 0) {
    delta -= static_cast<int32_t>(cache_.size());
    cache_.clear();
    spare_.clear();
    return;
  }
  struct Aged {
    SteadyClock::time_point cachedAt;
    int32_t recNo;
  };
  std::vector<Aged> oldestFirst;
  oldestFirst.reserve(cache_.size());
  for (const auto& [recNo, entry] : cache_) oldestFirst.push_back({entry.cachedAt, recNo});
  std::sort(oldestFirst.begin(), oldestFirst.end(),
            [](const Aged& a, const Aged& b) { return a.cachedAt < b.cachedAt; });
  for (const Aged& each : oldestFirst) {
    const bool overLimit = static_cast<int32_t>(cache_.size()) > keep;
    if (!overLimit && !olderThan(each.cachedAt, age)) break;
    dropCached(each.recNo, delta);
  }
}

}  // namespace corvane
