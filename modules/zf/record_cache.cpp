// The table layer's record cache: copies of records by record number, shared by
// every thread of the process under numbered lock 1, bounded by the file
// system's record count and age settings. Ages are taken on a monotonic clock
// (its coarse resolution is ample for ages in seconds), so a copy of any age is
// recognised as old, however long ago it was cached.
#include <algorithm>
#include <vector>

#include "modules/zf/cache_lock.h"
#include "modules/zf/glob.h"
#include "modules/zf/table_layer.h"
#include "modules/zf/thread_files.h"
#include "modules/zf/zf.h"

namespace corvane {
namespace {

using SteadyClock = std::chrono::steady_clock;

TableLayer::Clock& cacheClock() {
  static TableLayer::Clock clock = zfCoarseNow;
  return clock;
}

bool olderThan(SteadyClock::time_point now, SteadyClock::time_point cachedAt, int32_t seconds) {
  return now - cachedAt >= std::chrono::seconds(seconds);
}

}  // namespace

void TableLayer::setCacheClock(Clock clock) { cacheClock() = clock ? std::move(clock) : zfCoarseNow; }

void TableLayer::cacheDepth(int32_t& entrySize, int32_t& records) const {
  entrySize = static_cast<int32_t>(table_->cacheEntrySize());
  records = static_cast<int32_t>(cache_.size());
}

// A dropped copy's entry is kept for the next copy, so that a scan that fills
// the cache does not allocate for every record.
void TableLayer::dropCached(Cache::iterator found, int32_t& delta) {
  Cache::node_type entry = cache_.extract(found);
  if (spare_.size() < cache_.size()) spare_.push_back(std::move(entry));
  --delta;
}

bool TableLayer::dropCached(int32_t recNo, int32_t& delta) {
  const auto found = cache_.find(recNo);
  if (found == cache_.end()) return false;
  dropCached(found, delta);
  return true;
}

bool TableLayer::cachePut(int32_t& delta) {
  const RecordCacheLock lock;
  const int32_t limit = zf_glob.zfMaxCacheRecords;
  if (limit <= 0) return false;
  const RecordRef record = buffer();
  const int32_t recNo = getRecNo();
  // A full cache first makes room, unless the record is cached already.
  if (static_cast<int32_t>(cache_.size()) >= limit && !cache_.contains(recNo))
    cacheFlush(limit - 1, zf_glob.zfMaxCacheAge, delta);
  Cache::iterator found;
  bool replaced = false;
  if (spare_.empty()) {
    const auto [at, added] = cache_.try_emplace(recNo);
    found = at;
    replaced = !added;
  } else {
    Cache::node_type& reused = spare_.back();
    reused.key() = recNo;
    auto inserted = cache_.insert(std::move(reused));
    found = inserted.position;
    replaced = !inserted.inserted;
    if (replaced) reused = std::move(inserted.node);
    else spare_.pop_back();
  }
  if (!replaced) ++delta;
  CacheEntry& entry = found->second;
  entry.record.assign(record.record(), record.record() + table_->recordSize());
  entry.memos.assign(record.memos(), record.memos() + table_->layout.memoSize);
  entry.memosPresent = zfThred(fileNo()).NOMEMOACTIVE == 0;
  entry.cachedAt = cacheClock()();
  entry.serial = ++nextSerial_;
  if (!ageOrder_.empty() && entry.cachedAt < ageOrder_.back().cachedAt) ageOrdered_ = false;
  ageOrder_.push_back({entry.cachedAt, recNo, entry.serial});
  // Marks of copies dropped or cached again stay behind until they reach the
  // front; past twice the live copies they are cleared out at once.
  if (ageOrder_.size() > 2 * cache_.size() + 64) {
    std::erase_if(ageOrder_, [this](const AgeMark& mark) {
      const auto live = cache_.find(mark.recNo);
      return live == cache_.end() || live->second.serial != mark.serial;
    });
  }
  return replaced;
}

bool TableLayer::cacheGet(int32_t& delta) {
  const RecordCacheLock lock;
  const int32_t recNo = getRecNo();
  const auto found = cache_.find(recNo);
  if (found == cache_.end()) return false;
  const CacheEntry& entry = found->second;
  if (!entry.memosPresent && zfThred(fileNo()).NOMEMOARMED == 0) return false;
  if (olderThan(cacheClock()(), entry.cachedAt, zf_glob.zfMaxCacheAge)) {
    dropCached(found, delta);
    return false;
  }
  const RecordRef record = buffer();
  std::copy(entry.record.begin(), entry.record.end(), record.record());
  if (entry.memosPresent) std::copy(entry.memos.begin(), entry.memos.end(), record.memos());
  return true;
}

bool TableLayer::cacheUnget(int32_t& delta) {
  const RecordCacheLock lock;
  return dropCached(getRecNo(), delta);
}

// The age order sorted by the time each copy was cached (needed only after the
// cache's clock was set back).
void TableLayer::sortAgeOrder() {
  std::stable_sort(ageOrder_.begin(), ageOrder_.end(),
                   [](const AgeMark& a, const AgeMark& b) { return a.cachedAt < b.cachedAt; });
  ageOrdered_ = true;
}

// The oldest copies go first: while more than Keep are cached, and every copy
// at least Age seconds old.
void TableLayer::cacheFlush(int32_t keep, int32_t age, int32_t& delta) {
  const RecordCacheLock lock;
  if (keep <= 0 || age <= 0) {
    delta -= static_cast<int32_t>(cache_.size());
    cache_.clear();
    spare_.clear();
    ageOrder_.clear();
    ageOrdered_ = true;
    return;
  }
  if (!ageOrdered_) sortAgeOrder();
  const SteadyClock::time_point now = cacheClock()();
  while (!ageOrder_.empty()) {
    const AgeMark& oldest = ageOrder_.front();
    const auto live = cache_.find(oldest.recNo);
    if (live != cache_.end() && live->second.serial == oldest.serial) {
      const bool overLimit = static_cast<int32_t>(cache_.size()) > keep;
      if (!overLimit && !olderThan(now, oldest.cachedAt, age)) break;
      dropCached(live, delta);
    }
    ageOrder_.pop_front();
  }
}

}  // namespace corvane
