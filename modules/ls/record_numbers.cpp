// New record numbers: one above the highest number of the site in the table,
// taken from this process's cache after a duplicate test when it can be.
#include <array>
#include <atomic>

#include <fmt/format.h>

#include "modules/gx/ui_services/errors.h"
#include "modules/ls/ls.h"
#include "modules/tr/tr.h"
#include "modules/zf/zf.h"
#include "runtime/core/last_error.h"

namespace corvane {
namespace {

constexpr int64_t kSiteSpan = 100'000'000;
constexpr int64_t kTopOffset = 47'483'647;
constexpr int64_t kBootSiteFirst = 2'121'306'001;
constexpr int64_t kBlanks = 538'976'288;  // the LONG whose four bytes are blanks
constexpr uint8_t kBootSite = 21;

// The last number this process issued per table at this station's own site.
std::array<std::atomic<int32_t>, kLastTable + 1>& issued() {
  static std::array<std::atomic<int32_t>, kLastTable + 1> cache{};
  return cache;
}

int64_t firstOf(uint8_t site) { return site == kBootSite ? kBootSiteFirst : site * kSiteSpan + 1; }
int64_t notBlanks(int64_t candidate) { return candidate == kBlanks ? candidate + 1 : candidate; }

int32_t fail(int16_t file) {
  ZFPUTRECNO(file, 0);
  return 0;
}

}  // namespace

void lsForgetRecNos() {
  for (std::atomic<int32_t>& last : issued()) last.store(0);
}

int32_t LSNEXTRECNO(int16_t file, std::optional<uint8_t> site) {
  const uint8_t own = TRSITE();
  const uint8_t s = site.value_or(own);
  const bool isTable = file >= 1 && file <= kLastTable;
  std::atomic<int32_t>* cached = isTable ? &issued()[static_cast<std::size_t>(file)] : nullptr;
  if (s == own && cached != nullptr && cached->load() > 0) {
    if (ZFSAVEPOSITION(file, 0) != 0) return 0;
    ZFGET0THIS(file);  // every stored record counts in the duplicate test
    const int64_t candidate = notBlanks(static_cast<int64_t>(cached->load()) + 1);
    if (candidate / kSiteSpan == s && candidate % kSiteSpan <= kTopOffset) {
      ZFPUTRECNO(file, static_cast<int32_t>(candidate));
      if (ZFDUPLICATETHIS(file, 1) == 0) {
        cached->store(static_cast<int32_t>(candidate));
        return static_cast<int32_t>(candidate);
      }
    }
  }
  // A site above 21 has no range: its numbers would not fit a LONG.
  const int64_t top = s * kSiteSpan + kTopOffset;
  int64_t candidate = 0;
  if (s <= kBootSite) {
    // The caller's record buffer and position are set aside while the search
    // reads through them. Quiet: a table the caller's transaction opened is
    // open already, which is no error here.
    zfPushState(file, 0);
    int32_t code = ZFOPEN(file, 0, 0, 1);
    if (code == 0) {
      ZFPUTRECNO(file, static_cast<int32_t>(top));
      ZFSET(file, 1, 0, 0, 0, 0);
      ZFNOMEMO(file);
      ZFPREVIOUS(file, 1);
      code = errorCode();
      if (code == kNoMoreRecords) {
        candidate = firstOf(s);
        code = 0;
      } else if (code == 0) {
        const int64_t highest = ZFGETRECNO(file);
        candidate = highest / kSiteSpan == s ? highest + 1 : firstOf(s);
      } else {
        GXDISPLAYERROR(file, "lsNextRecNo: zfPrevious()", code);
      }
      ZFCLOSE(file);
    }
    zfPopState(file, 0);
    if (code != 0) return fail(file);
    candidate = notBlanks(candidate);
  }
  // A full range (the highest number at the top of it) is exhausted for every
  // site: the number after it belongs to no site's range.
  if (s > kBootSite || candidate / kSiteSpan != s || candidate > top) {
    GXDISPLAYERROR(file, fmt::format("lsNextRecNo: All possible RecNo's exhausted for site {}!!", s), kErrorInternal);
    return fail(file);
  }
  if (s == own && cached != nullptr) cached->store(static_cast<int32_t>(candidate));
  ZFPUTRECNO(file, static_cast<int32_t>(candidate));
  return static_cast<int32_t>(candidate);
}

}  // namespace corvane
