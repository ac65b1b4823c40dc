// The record cache budget: one account of the bytes every table's record cache
// holds, and the order in which room is made when a record would not fit.
#include <array>
#include <mutex>

#include "modules/zf/glob.h"
#include "modules/tr/transactions.h"
#include "modules/zf/cache_lock.h"
#include "modules/zf/open_files_state.h"
#include "modules/zf/zf.h"

namespace corvane {
namespace {

struct Budget {
  std::array<int32_t, kLastTable + 1> entrySize{};
  std::array<int32_t, kLastTable + 1> lastActivity{};
  int64_t totalSize = 0;
};
Budget& budget() {
  static Budget state;
  return state;
}

bool isTable(int16_t file) { return file >= 1 && file <= kLastTable; }
std::size_t slot(int16_t file) { return static_cast<std::size_t>(file); }
bool cachingOn() { return zf_glob.zfMaxCacheRecords != 0 && zf_glob.zfMaxCacheSize != 0; }

int32_t cachedRecords(int16_t file) {
  int32_t bytes = 0;
  int32_t count = 0;
  zfCacheDepth(file, bytes, count);
  return count;
}

bool fits(int16_t file) {
  return cachingOn() && budget().totalSize + budget().entrySize[slot(file)] < zf_glob.zfMaxCacheSize &&
         cachedRecords(file) < zf_glob.zfMaxCacheRecords;
}

int32_t halfLimit() { return (zf_glob.zfMaxCacheRecords + 1) / 2; }

[[gnu::tls_model("initial-exec")]] thread_local int tCacheLockDepth = 0;

}  // namespace

int& RecordCacheLock::depth() { return tCacheLockDepth; }

int32_t zfCacheReset() {
  Budget& state = budget();
  for (int16_t file = 1; file <= kLastTable; ++file) {
    int32_t bytes = 0;
    int32_t count = 0;
    zfCacheDepth(file, bytes, count);
    state.entrySize[slot(file)] = bytes;
  }
  state.lastActivity.fill(0);
  state.totalSize = 0;
  return 0;
}

void zfCacheCharge(int16_t file, int32_t change) {
  if (!isTable(file)) return;
  budget().totalSize += static_cast<int64_t>(budget().entrySize[slot(file)]) * change;
  budget().lastActivity[slot(file)] = zfClock();
}

bool zfCacheLookup(int16_t file) {
  if (!cachingOn() || !isTable(file)) return false;
  const RecordCacheLock lock;
  int32_t delta = 0;
  const bool hit = zfCacheGet(file, delta);
  zfCacheCharge(file, delta);
  return hit;
}

bool zfCacheKeep(int16_t file) {
  if (!cachingOn() || !isTable(file)) return false;
  const RecordCacheLock lock;
  if (TRINCLUDED(file, 255)) {  // records in an open write transaction are never cached
    zfCacheDrop(file);
    return false;
  }
  if (!zfCacheMakeRoom(file)) return false;
  int32_t delta = 0;
  const bool stored = zfCachePut(file, delta);
  zfCacheCharge(file, delta);
  return stored;
}

bool zfCacheDrop(int16_t file) {
  if (!cachingOn() || !isTable(file)) return false;
  const RecordCacheLock lock;
  int32_t delta = 0;
  const bool dropped = zfCacheUnget(file, delta);
  zfCacheCharge(file, delta);
  return dropped;
}

void zfCacheTrim(int16_t file, int32_t keep, int32_t age) {
  if (!cachingOn() || !isTable(file)) return;
  const RecordCacheLock lock;
  int32_t delta = 0;
  zfCacheFlush(file, keep, age, delta);
  zfCacheCharge(file, delta);
  if (keep == 0 || age == 0) budget().lastActivity[slot(file)] = 0;
}

// Room is made cheapest first: stale caches, the table's own cache halved, the
// others halved, then whole caches in order of disuse.
bool zfCacheMakeRoom(int16_t file) {
  if (!cachingOn() || !isTable(file)) return false;
  const RecordCacheLock lock;
  Budget& state = budget();
  if (fits(file)) return true;
  for (int16_t table = 1; table <= kLastTable; ++table) {
    const int32_t last = state.lastActivity[slot(table)];
    if (last != 0 && zfClock() - last >= zf_glob.zfMaxCacheAge * 100) zfCacheTrim(table, 0, 0);
  }
  if (fits(file)) return true;
  zfCacheTrim(file, halfLimit(), zf_glob.zfMaxCacheAge);
  if (fits(file)) return true;
  for (int16_t table = 1; table <= kLastTable; ++table) {
    if (table == file || state.lastActivity[slot(table)] == 0) continue;
    zfCacheTrim(table, halfLimit(), zf_glob.zfMaxCacheAge);
    if (fits(file)) return true;
  }
  for (int16_t round = 1; round <= kLastTable; ++round) {
    int16_t candidate = round;
    for (int16_t table = 1; table <= kLastTable; ++table) {
      const int32_t last = state.lastActivity[slot(table)];
      if (last != 0 && (state.lastActivity[slot(candidate)] == 0 || last < state.lastActivity[slot(candidate)]))
        candidate = table;
    }
    if (state.lastActivity[slot(candidate)] == 0) break;
    zfCacheTrim(candidate, 0, 0);
    if (fits(file)) return true;
  }
  return false;
}

int32_t zfCacheStatus(int16_t file, int32_t* lastActivity) {
  if (!isTable(file)) return static_cast<int32_t>(budget().totalSize);
  if (!cachingOn()) {
    if (lastActivity != nullptr) *lastActivity = 0;
    return 0;
  }
  const RecordCacheLock lock;
  if (lastActivity != nullptr) *lastActivity = budget().lastActivity[slot(file)];
  return cachedRecords(file);
}

}  // namespace corvane
