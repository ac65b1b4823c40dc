// Record descriptions: the short text that names a record of any table in
// messages, logs and lists, kept in one process-wide cache under numbered lock 1.
#include <charconv>
#include <map>
#include <tuple>

#include <fmt/format.h>

#include "modules/zf/glob.h"
#include "modules/zf/zf.h"
#include "modules/zt/zt.h"
#include "modules/zv/entry_points.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {

constexpr std::size_t kDescriptionSize = 64;
constexpr int32_t kDescriptionLock = 1;

struct Description {
  int32_t made = 0;  // zfClock when it was made
  std::string text;
};
using DescriptionKey = std::tuple<int16_t, int32_t, uint8_t>;  // file, record, prefix

std::map<DescriptionKey, Description>& descriptions() {
  static std::map<DescriptionKey, Description> cache;
  return cache;
}

class DescriptionLock {
 public:
  DescriptionLock() { ZTCSWAIT(kDescriptionLock, true); }
  ~DescriptionLock() { ZTCSRELEASE(kDescriptionLock, true); }
  DescriptionLock(const DescriptionLock&) = delete;
  DescriptionLock& operator=(const DescriptionLock&) = delete;
};

std::string clipped(std::string text) {
  if (text.size() > kDescriptionSize) text.resize(kDescriptionSize);
  return std::string(clip(text));
}

// The table's name: its long name when expanded names are on and the label
// formats, else the label.
std::string tableName(int16_t file) {
  std::string label = ZFLABEL(file);
  if (zf_glob.zfExpandedNames != 0) {
    std::string text;
    if (ZVFORMAT(kTypeFileNam, label, text, 0, kDescriptionSize) != 0) return clipped(text);
  }
  return label;
}

int16_t fileNumberOf(std::string_view file) {
  const std::string_view digits = trim(file);
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error == std::errc() && end == digits.data() + digits.size() && !digits.empty())
    return value >= 1 && value <= kLastTable ? static_cast<int16_t>(value) : int16_t{0};
  return ZFNUMBER(file);
}

std::string describe(int16_t file, int32_t recNo, uint8_t prefix) {
  const std::string label(clip(ZFLABEL(file)));
  if (ZFOPEN(file) != 0) return fmt::format("{}:{}", label, recNo);
  ZFPUTRECNO(file, recNo);
  std::string text;
  if (ZFGET(file, 1, 1, 1) != 0) text = fmt::format("{}:{} (record missing)", label, recNo);
  else if (prefix != 0) text = zfRecordName(file, prefix);
  else text = tableName(file) + ":" + zfRecordName(file, 0);
  ZFCLOSE(file);
  return text;
}

}  // namespace

std::string ZFDESCRIBE(std::string_view table, int32_t recNo, uint8_t prefix) {
  const std::string_view given = trim(table);
  if ((given.empty() || given == "0") && recNo == 0) return {};
  const int16_t file = fileNumberOf(given);
  if (file < 1 || file > kLastTable) return fmt::format("({}?/{})", clip(table), recNo);
  if (recNo == 0) return prefix != 0 ? std::string() : tableName(file);
  if (zf_glob.zfShowRawNames != 0) return fmt::format("({}/{})", clip(ZFLABEL(file)), recNo);
  const DescriptionKey key{file, recNo, prefix};
  {
    const DescriptionLock lock;
    auto& cache = descriptions();
    if (const auto found = cache.find(key); found != cache.end()) {
      if (zfClock() - found->second.made < zf_glob.zfMaxNameCacheAge * 100) return found->second.text;
      cache.erase(found);
    }
  }
  std::string text = clipped(describe(file, recNo, prefix));
  if (zf_glob.zfMaxNameCacheAge > 0) {
    const DescriptionLock lock;
    descriptions()[key] = {zfClock(), text};
  }
  return text;
}

void zfDropDescriptions(int16_t file, int32_t recNo) {
  const DescriptionLock lock;
  auto& cache = descriptions();
  if (file == 0) {
    cache.clear();
    return;
  }
  cache.erase({file, recNo, 0});
  cache.erase({file, recNo, 1});
}

}  // namespace corvane
