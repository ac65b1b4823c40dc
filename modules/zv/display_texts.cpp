// Display texts of typed values: the owner's name of a value with its code as a
// long name, through the format cache; the safe and column forms that hide
// references to deleted records and fields the user may not see; packed values.
#include <array>
#include <fmt/format.h>

#include "modules/zv/glob.h"
#include "modules/as/rights.h"
#include "modules/gx/gx.h"
#include "modules/zf/zf.h"
#include "modules/zv/zv.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {

constexpr std::size_t kLongNameLimitMax = 256;

bool isAlphanumeric(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The first N letters and digits of Text, upper-cased.
std::string leadingAlphanumerics(std::string_view text, std::size_t n) {
  std::string out;
  for (const char c : text) {
    if (out.size() == n) break;
    const char u = upperChar(c);
    if (isAlphanumeric(u)) out += u;
  }
  return out;
}

// What follows a name to show its code: blank when the code is blank, is part of
// the name, or begins as the name does.
std::string longNamePart(std::string_view name, std::string_view code) {
  const std::string_view clippedCode = clip(code);
  const std::string_view clippedName = clip(name);
  if (clippedCode.empty() || upper(clippedName).find(upper(clippedCode)) != std::string::npos) return {};
  const int32_t limit = zv_glob.zvLongNameLimit;
  const std::size_t n = limit < 1 || limit > 256 ? kLongNameLimitMax : static_cast<std::size_t>(limit);
  if (leadingAlphanumerics(clippedCode, n) == leadingAlphanumerics(clippedName, n)) return {};
  std::string part(6 - clippedName.size() % 4, ' ');
  part += GXDEQUOTE(zv_glob.zvLongNameStart.view());
  part += clippedCode;
  part += GXDEQUOTE(zv_glob.zvLongNameEnd.view());
  return std::string(utf8Cut(part, kDisplayTextSize));
}

}  // namespace

bool zvLongNamesOn() { return zv_glob.zvLongNameEnable && !GXISEMPTY(zv_glob.zvLongNameStart.view()); }

uint8_t ZVFORMAT(int16_t type, ValueRef value, std::string& text, uint8_t nameOnly, std::size_t width) {
  const bool cached = zvTypeInRange(type) && zvTypeIsCacheable(type);
  if (cached && zvFormatCacheGet(type, value, text, nameOnly, width)) return true;
  const bool longNames = zvLongNamesOn();
  std::string name;
  std::string code;
  if (!ZVGETINFO(type, value, &name, longNames ? &code : nullptr)) {
    text = std::string(clip(utf8Cut(name, width)));
    return false;
  }
  name = std::string(utf8Cut(name, kDisplayTextSize));
  const std::string suffix = longNames ? longNamePart(name, utf8Cut(code, kDisplayTextSize)) : std::string(" ");
  if (cached) zvFormatCachePut(type, value, name, suffix);
  text = zvJoinDisplay(name, suffix, nameOnly, width);
  return true;
}

uint8_t ZVSAFEFORMAT(int16_t type, ValueRef value, std::string& text, uint8_t nameOnly,
                     std::optional<std::string_view> missing, std::size_t width) {
  if (const int16_t file = zvKeyFileOfType(type); file != 0) {
    std::array<char, 4> packed{};
    ZVPACK(type, value, packed);
    const int32_t recNo = ZVTYPEKEY(type, std::string_view(packed.data(), packed.size()));
    if (recNo != 0 && !ZFRECORDEXISTS(file, recNo)) {
      text = all(missing && !missing->empty() ? *missing : std::string_view("?"), width);
      return false;
    }
  }
  return ZVFORMAT(type, value, text, nameOnly, width);
}

uint8_t ZVFORMATCOLUMN(std::string_view field, int16_t type, ValueRef value, std::string& text, uint8_t nameOnly,
                       std::size_t width) {
  if (!GXISEMPTY(field) && !ASFIELDALLOWED(clip(field), false, true)) {
    text = std::string(width, '*');
    return false;
  }
  return ZVSAFEFORMAT(type, value, text, nameOnly, std::nullopt, width);
}

uint8_t ZVPACKEDFORMAT(int16_t type, std::span<char> packed, std::string& text, uint8_t flag, std::size_t width) {
  if (!zvTypeInRange(type)) {
    GXMESSAGE(fmt::format("zvPackedFormat called with illegal type: {}", type));
    return false;
  }
  return zvWithPackedValue(type, packed, PackBack::WhenTrue,
                           [&](ValueRef value) { return ZVFORMAT(type, value, text, flag, width); });
}

}  // namespace corvane
