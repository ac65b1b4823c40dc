// The table layer's record cache: copies of records by record number, shared by
// every thread of the process under numbered lock 1, bounded by the file
// system's record count and age settings. Ages are taken on a monotonic clock
// (its coarse resolution is ample for ages in seconds), so a copy of any age is
// recognised as old, however long ago it was cached.
#include <algorithm>
#include <cstring>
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
  records = cached_;
}

namespace {

std::size_t homeOf(int32_t recNo, std::size_t mask) {
  return (static_cast<uint32_t>(recNo) * 2654435761u) & mask;
}

// Whether an index entry whose home is Home may move back from From to Gap
// (linear probing: Home does not lie cyclically within (Gap, From]).
bool mayMoveBack(std::size_t home, std::size_t gap, std::size_t from) {
  return gap <= from ? (home <= gap || home > from) : (home <= gap && home > from);
}

}  // namespace

uint32_t TableLayer::findCached(int32_t recNo) const {
  if (cacheIndex_.empty()) return kNoSlot;
  const std::size_t mask = cacheIndex_.size() - 1;
  for (std::size_t at = homeOf(recNo, mask);; at = (at + 1) & mask) {
    const uint32_t slot = cacheIndex_[at];
    if (slot == kNoSlot || cacheSlots_[slot].recNo == recNo) return slot;
  }
}

// The index at twice its size (at least 16 places), every copy placed again.
void TableLayer::growIndex() {
  const std::size_t size = std::max<std::size_t>(16, cacheIndex_.size() * 2);
  cacheIndex_.assign(size, kNoSlot);
  const std::size_t mask = size - 1;
  for (uint32_t slot = 0; slot < cacheSlots_.size(); ++slot) {
    if (!cacheSlots_[slot].live) continue;
    std::size_t at = homeOf(cacheSlots_[slot].recNo, mask);
    while (cacheIndex_[at] != kNoSlot) at = (at + 1) & mask;
    cacheIndex_[at] = slot;
  }
}

// The slot of RecNo's copy: the one it has (Replaced), else a free slot (a
// dropped copy's, or a new one at the end of the block) entered in the index.
uint32_t TableLayer::placeCached(int32_t recNo, bool& replaced) {
  if (2 * (static_cast<std::size_t>(cached_) + 1) > cacheIndex_.size()) growIndex();
  const std::size_t mask = cacheIndex_.size() - 1;
  std::size_t at = homeOf(recNo, mask);
  for (; cacheIndex_[at] != kNoSlot; at = (at + 1) & mask) {
    if (cacheSlots_[cacheIndex_[at]].recNo == recNo) {
      replaced = true;
      return cacheIndex_[at];
    }
  }
  replaced = false;
  uint32_t slot = 0;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(cacheSlots_.size());
    cacheSlots_.emplace_back();
    cacheBlock_.resize(cacheSlots_.size() * slotSize_);
  }
  cacheSlots_[slot].recNo = recNo;
  cacheSlots_[slot].live = true;
  cacheIndex_[at] = slot;
  ++cached_;
  return slot;
}

// The copy leaves the index (the entries after it in its run move back into
// the gap) and its slot is kept for the next copy.
void TableLayer::dropCached(uint32_t slot, int32_t& delta) {
  const std::size_t mask = cacheIndex_.size() - 1;
  std::size_t gap = homeOf(cacheSlots_[slot].recNo, mask);
  while (cacheIndex_[gap] != slot) gap = (gap + 1) & mask;
  for (std::size_t at = (gap + 1) & mask; cacheIndex_[at] != kNoSlot; at = (at + 1) & mask) {
    if (mayMoveBack(homeOf(cacheSlots_[cacheIndex_[at]].recNo, mask), gap, at)) {
      cacheIndex_[gap] = cacheIndex_[at];
      gap = at;
    }
  }
  cacheIndex_[gap] = kNoSlot;
  cacheSlots_[slot].live = false;
  freeSlots_.push_back(slot);
  --cached_;
  --delta;
}

bool TableLayer::cachePut(int32_t& delta) {
  const RecordCacheLock lock;
  const int32_t limit = zf_glob.zfMaxCacheRecords;
  if (limit <= 0) return false;
  const RecordRef record = buffer();
  int32_t recNo = 0;
  if (recNoIndex_ >= 0)
    std::memcpy(&recNo, record.at(table_->fields()[static_cast<std::size_t>(recNoIndex_)]), sizeof recNo);
  // A full cache first makes room, unless the record is cached already.
  if (cached_ >= limit && findCached(recNo) == kNoSlot) cacheFlush(limit - 1, zf_glob.zfMaxCacheAge, delta);
  bool replaced = false;
  const uint32_t slot = placeCached(recNo, replaced);
  if (!replaced) ++delta;
  CacheSlot& entry = cacheSlots_[slot];
  std::byte* bytes = slotBytes(slot);
  const std::size_t recordSize = table_->recordSize();
  std::copy_n(record.record(), recordSize, bytes);
  std::copy_n(record.memos(), table_->layout.memoSize, bytes + recordSize);  // none for some tables
  entry.memosPresent = zfThred(fileNo()).NOMEMOACTIVE == 0;
  entry.cachedAt = cacheClock()();
  entry.serial = ++nextSerial_;
  if (!ageOrder_.empty() && entry.cachedAt < ageOrder_.back().cachedAt) ageOrdered_ = false;
  ageOrder_.push_back({entry.cachedAt, slot, entry.serial});
  // Marks of copies dropped or cached again stay behind until they reach the
  // front; past twice the live copies they are cleared out at once.
  if (ageOrder_.size() > 2 * static_cast<std::size_t>(cached_) + 64) {
    std::erase_if(ageOrder_, [this](const AgeMark& mark) {
      const CacheSlot& holder = cacheSlots_[mark.slot];
      return !holder.live || holder.serial != mark.serial;
    });
  }
  return replaced;
}

bool TableLayer::cacheGet(int32_t& delta) {
  const RecordCacheLock lock;
  const uint32_t slot = findCached(getRecNo());
  if (slot == kNoSlot) return false;
  const CacheSlot& entry = cacheSlots_[slot];
  if (!entry.memosPresent && zfThred(fileNo()).NOMEMOARMED == 0) return false;
  if (olderThan(cacheClock()(), entry.cachedAt, zf_glob.zfMaxCacheAge)) {
    dropCached(slot, delta);
    return false;
  }
  const RecordRef record = buffer();
  const std::byte* bytes = slotBytes(slot);
  const std::size_t recordSize = table_->recordSize();
  std::copy_n(bytes, recordSize, record.record());
  if (entry.memosPresent) std::copy_n(bytes + recordSize, table_->layout.memoSize, record.memos());
  return true;
}

bool TableLayer::cacheUnget(int32_t& delta) {
  const RecordCacheLock lock;
  const uint32_t slot = findCached(getRecNo());
  if (slot == kNoSlot) return false;
  dropCached(slot, delta);
  return true;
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
    delta -= cached_;
    cached_ = 0;
    std::vector<std::byte>().swap(cacheBlock_);
    std::vector<CacheSlot>().swap(cacheSlots_);
    std::vector<uint32_t>().swap(freeSlots_);
    std::vector<uint32_t>().swap(cacheIndex_);
    ageOrder_.clear();
    ageOrdered_ = true;
    return;
  }
  if (!ageOrdered_) sortAgeOrder();
  const SteadyClock::time_point now = cacheClock()();
  while (!ageOrder_.empty()) {
    const AgeMark& oldest = ageOrder_.front();
    const CacheSlot& holder = cacheSlots_[oldest.slot];
    if (holder.live && holder.serial == oldest.serial) {
      if (cached_ <= keep && !olderThan(now, oldest.cachedAt, age)) break;
      dropCached(oldest.slot, delta);
    }
    ageOrder_.pop_front();
  }
}

}  // namespace corvane
