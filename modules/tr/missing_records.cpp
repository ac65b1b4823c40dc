// The note of records found missing, so that each is reported once.
#include <mutex>
#include <set>
#include <utility>

#include "modules/tr/transactions.h"

namespace corvane {

bool TRLOGMISSINGRECORD(int16_t file, int32_t recNo) {
  constexpr int16_t kNeverNoted = 42;
  if (file == kNeverNoted) return false;
  static std::mutex mutex;
  static std::set<std::pair<int16_t, int32_t>> noted;
  const std::lock_guard lock(mutex);
  return !noted.emplace(file, recNo).second;
}

}  // namespace corvane
