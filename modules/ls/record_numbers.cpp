// Record numbers per site (stand-in until the serial numbers arrive): the
// highest number the table holds in the site's range, plus one.
#include <algorithm>
#include <climits>

#include "modules/ls/ls.h"
#include "modules/tr/tr.h"
#include "modules/zf/zf.h"
#include "runtime/core/last_error.h"

namespace corvane {
namespace {

constexpr int64_t kSiteRange = 100'000'000;
constexpr int16_t kRecNoKey = 1;

}  // namespace

int32_t LSNEXTRECNO(int16_t file, std::optional<uint8_t> site) {
  const int64_t first = site.value_or(TRSITE()) * kSiteRange;
  if (first >= INT32_MAX) return 0;
  const int64_t last = std::min<int64_t>(first + kSiteRange - 1, INT32_MAX);
  // The caller's record buffer and position stay as they were.
  zfPushState(file, 0);
  zfClearRecordThis(file, 0);
  ZFPUTRECNO(file, static_cast<int32_t>(last));
  zfSetKeyThis(file, kRecNoKey);
  ZFPREVIOUSTHIS(file);
  int64_t next = first + 1;
  if (errorCode() == 0 && ZFGETRECNO(file) >= first) next = int64_t{ZFGETRECNO(file)} + 1;
  zfPopState(file, 0);
  setErrorCode(0);
  return next > last ? 0 : static_cast<int32_t>(next);
}

}  // namespace corvane
