// The format cache: per type, the display texts ZVFORMAT made, keyed by the
// value in its native form and served until they are older than the setting
// zvMaxFormatCacheAge or their type is flushed. The caches are shared by every
// thread; each type's cache has its own lock, so lists of different types never
// wait for each other. Entries age on a monotonic clock: a text stored a day ago
// is a day old, whatever the time of day.
#include <array>
#include <atomic>
#include <cmath>
#include <fmt/format.h>
#include <map>
#include <mutex>
#include <span>

#include "modules/zv/glob.h"
#include "modules/gx/gx.h"
#include "modules/zv/zv.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {

constexpr std::size_t kSuffixSize = 128;

// The width each type's cached display text is cut to: the types of each width.
constexpr int16_t kWidth3[] = {51, 52};
constexpr int16_t kWidth4[] = {48, 166};
constexpr int16_t kWidth6[] = {43};
constexpr int16_t kWidth7[] = {47};
constexpr int16_t kWidth8[] = {36, 37, 45, 81, 117, 119, 120, 121, 124, 125, 133, 135, 138, 140, 141};
// Dates show with the year in full ("05/03/2007"); an 8-character entry would cut it.
constexpr int16_t kWidth10[] = {44};
constexpr int16_t kWidth14[] = {46, 60};
constexpr int16_t kWidth16[] = {
    11, 18, 23, 26, 30, 33, 34, 40, 68, 94, 95, 104, 105, 116, 122, 127, 128, 129, 132, 134, 137, 139,
    157, 159};
// Reals and percentages show through a 24-character picture; a narrower entry would cut large ones.
constexpr int16_t kWidth24[] = {49, 50, 149, 150, 151, 152};
constexpr int16_t kWidth32[] = {
    1, 2, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 21, 22, 24, 28, 29, 35, 38, 39, 53, 55, 56, 57, 58, 62, 65,
    77, 78, 79, 80, 82, 87, 96, 97, 108, 111, 112, 113, 115, 123, 136, 142, 143, 144, 145, 146, 147, 148, 156, 161,
    167, 168, 169, 170, 172};
constexpr int16_t kWidth36[] = {3};
constexpr int16_t kWidth64[] = {
    25, 27, 59, 61, 63, 64, 66, 69, 70, 71, 72, 73, 74, 75, 76, 83, 84, 85, 86, 88, 89, 90, 91, 92, 93, 101, 102,
    103, 106, 107, 114, 118, 126, 130, 131, 155, 158, 160, 162, 164, 165};
constexpr int16_t kWidth128[] = {98, 99, 100, 154, 171};
constexpr int16_t kWidth256[] = {41, 42, 54, 67, 109, 110, 153};

struct WidthGroup {
  std::size_t width;
  std::span<const int16_t> types;
};
constexpr WidthGroup kWidthGroups[] = {
    {3, kWidth3},   {4, kWidth4},   {6, kWidth6},   {7, kWidth7},   {8, kWidth8},     {10, kWidth10},   {14, kWidth14},
    {16, kWidth16}, {24, kWidth24}, {32, kWidth32}, {36, kWidth36}, {64, kWidth64}, {128, kWidth128}, {256, kWidth256}};

constexpr std::array<std::size_t, kLogicalTypeCount + 1> makeWidths() {
  std::array<std::size_t, kLogicalTypeCount + 1> widths{};
  for (const WidthGroup& group : kWidthGroups)
    for (const int16_t type : group.types) widths[static_cast<std::size_t>(type)] = group.width;
  return widths;
}
constexpr std::array<std::size_t, kLogicalTypeCount + 1> kWidths = makeWidths();

// A value in its type's native form: a text cut or padded to the type's size,
// or a number (whole numbers as their low bytes, reals as they are).
struct Key {
  double number = 0;
  std::string text;
  auto operator<=>(const Key&) const = default;
};

struct Entry {
  std::chrono::steady_clock::time_point stored;
  std::string prefix;
  std::string suffix;
};

struct TypeCache {
  std::mutex lock;
  std::multimap<Key, Entry> entries;  // two threads may store one value; either is served
};

std::array<TypeCache, kLogicalTypeCount + 1>& caches() {
  static std::array<TypeCache, kLogicalTypeCount + 1> all;
  return all;
}

std::chrono::steady_clock::time_point steadyNow() { return std::chrono::steady_clock::now(); }
std::atomic<FormatCacheClock> cacheClock{&steadyNow};

bool hasCache(int16_t type) { return zvTypeInRange(type) && zvTypeIsCacheable(type); }

// The key of Value; nothing for a real that is not a number, which is never kept.
std::optional<Key> keyOf(int16_t type, ValueRef value) {
  Key key;
  switch (zvTypeClass(type)) {
    case TypeClass::Text:
    case TypeClass::Block: {
      const auto size = static_cast<std::size_t>(ZVTYPESIZE(type));
      key.text = value.text();
      key.text.resize(size, ' ');
      return key;
    }
    case TypeClass::Byte: key.number = static_cast<uint8_t>(wholeNumberBits(value.real())); return key;
    case TypeClass::Short: key.number = static_cast<int16_t>(wholeNumberBits(value.real())); return key;
    case TypeClass::Long: key.number = static_cast<int32_t>(wholeNumberBits(value.real())); return key;
    case TypeClass::Real:
      key.number = value.real();
      if (std::isnan(key.number)) return std::nullopt;
      return key;
    case TypeClass::None: break;
  }
  return std::nullopt;
}

std::string cutTo(std::string_view text, std::size_t width) { return std::string(utf8Cut(text, width)); }

}  // namespace

std::size_t zvFormatCacheWidth(int16_t type) {
  return hasCache(type) ? kWidths[static_cast<std::size_t>(type)] : 0;
}

std::string zvJoinDisplay(std::string_view name, std::string_view suffix, uint8_t nameOnly, std::size_t width) {
  const std::string_view shown = clip(name);
  const std::string_view part = clip(suffix);
  if (!nameOnly && !part.empty() && (width >= shown.size() + part.size() || zv_glob.zvLongNameClip))
    return std::string(clip(utf8Cut(std::string(shown).append(part), width)));
  return std::string(clip(utf8Cut(name, width)));
}

uint8_t zvFormatCacheGet(int16_t type, ValueRef value, std::string& text, uint8_t shortFlag, std::size_t width) {
  if (!hasCache(type)) return false;
  const std::optional<Key> key = keyOf(type, value);
  if (!key) return false;
  TypeCache& cache = caches()[static_cast<std::size_t>(type)];
  const std::lock_guard hold(cache.lock);
  const auto found = cache.entries.find(*key);
  if (found == cache.entries.end()) return false;
  // Served for the setting's number of seconds from when it was stored; never
  // for a setting of 0 or below.
  const auto age = std::chrono::duration_cast<std::chrono::milliseconds>(cacheClock.load()() - found->second.stored);
  if (age.count() / 10 >= int64_t{zv_glob.zvMaxFormatCacheAge} * 100) {
    cache.entries.erase(found);
    return false;
  }
  text = zvJoinDisplay(found->second.prefix, found->second.suffix, shortFlag, width);
  return true;
}

void zvFormatCachePut(int16_t type, ValueRef value, std::string_view display, std::string_view suffix) {
  if (!hasCache(type) || zv_glob.zvMaxFormatCacheAge == 0) return;
  std::optional<Key> key = keyOf(type, value);
  if (!key) return;
  Entry entry{cacheClock.load()(), cutTo(display, zvFormatCacheWidth(type)), cutTo(suffix, kSuffixSize)};
  TypeCache& cache = caches()[static_cast<std::size_t>(type)];
  const std::lock_guard hold(cache.lock);
  cache.entries.emplace(std::move(*key), std::move(entry));
}

uint8_t zvFormatFlush(int16_t type) {
  if (!zvTypeInRange(type)) {
    GXMESSAGE(fmt::format("zvFormatFlush called with illegal type: {}", type));
    return false;
  }
  TypeCache& cache = caches()[static_cast<std::size_t>(type)];
  const std::lock_guard hold(cache.lock);
  cache.entries.clear();
  return true;
}

std::size_t zvFormatCacheSize(int16_t type) {
  if (!zvTypeInRange(type)) return 0;
  TypeCache& cache = caches()[static_cast<std::size_t>(type)];
  const std::lock_guard hold(cache.lock);
  return cache.entries.size();
}

void zvSetFormatCacheClock(FormatCacheClock clock) { cacheClock = clock ? clock : &steadyNow; }

void ZVUNFORMAT(int16_t file, int32_t /*recNo*/) {
  if (file == 0) {
    for (int16_t type = 1; type <= kLogicalTypeCount; ++type) zvFormatFlush(type);
    return;
  }
  for (int16_t type = ZVKEYFILENEXTTYPE(file, 0); type != 0; type = ZVKEYFILENEXTTYPE(file, type))
    zvFormatFlush(type);
}

}  // namespace corvane
