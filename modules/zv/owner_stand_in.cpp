// The base type members of every module, which stand in for the owners not yet
// built: no editor; plain values shown and read through the run-time pictures;
// a record-number type written "[KEYOF:label]n" and shown "?[n]?" when its
// record is gone. An owner that is built overrides them for its own types.
#include <cstring>
#include <fmt/format.h>
#include <optional>

#include "modules/common/module.h"
#include "modules/gx/gx.h"
#include "modules/um/um.h"
#include "modules/zf/zf.h"
#include "modules/zv/zv.h"
#include "runtime/core/picture.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {

constexpr std::string_view kKeyOf = "[KEYOF:";
constexpr int32_t kLookupFailed = -11;

// A type whose value is a bare record number of its key file.
bool isRecordNumber(int16_t type) { return zvKeyFileOfType(type) != 0 && zvTypeClass(type) == TypeClass::Long; }
bool isMeasure(int16_t type) { return type >= kTypeMetric && type <= kTypeTime; }

std::string keyOf(int16_t type, int32_t recNo) {
  return fmt::format("{}{}]{}", kKeyOf, zvKeyFileLabelOfType(type), recNo);
}

// The record number in "[KEYOF:label]n" or in a plain number.
std::optional<int32_t> recordNumberIn(std::string_view symbols) {
  std::string_view text = trim(symbols);
  if (text.starts_with(kKeyOf)) {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    text = trim(text.substr(close + 1));
  }
  if (!isNumeric(text)) return std::nullopt;
  return static_cast<int32_t>(wholeNumberBits(toNumber(text)));
}

// The picture a plain number type is shown through; empty for plain digits.
std::string_view pictureOf(int16_t type) {
  if (type == kTypeDate) return "@d6b";
  if (type == kTypeClock) return "@t1b";
  return {};
}

MEASURE measureOf(ValueRef value) {
  const std::string_view bytes = value.storage();
  return {bytesAsNumber<int32_t>(bytes, 0), bytesAsNumber<double>(bytes, sizeof(int32_t))};
}

std::string plainText(int16_t type, ValueRef value) {
  if (isMeasure(type)) {
    const MEASURE m = measureOf(value);
    return fmt::format("{} #{}", numberToText(m.AMOUNT), m.UNIT);
  }
  switch (zvTypeClass(type)) {
    case TypeClass::Text: return std::string(clip(value.text()));
    case TypeClass::Block: return GXENCODECONTROLCHARS(clip(value.text()));
    default: break;
  }
  if (const std::string_view picture = pictureOf(type); !picture.empty())
    return std::string(trim(Picture::parse(picture).format(value.real())));
  return value.text();
}

// Reads a typed plain value; false when the text is not one.
bool readPlain(int16_t type, std::string_view text, ValueRef value) {
  const std::string_view typed = trim(text);
  switch (zvTypeClass(type)) {
    case TypeClass::Text: value.setText(text); return true;
    case TypeClass::Block: return typed.empty();
    default: break;
  }
  if (const std::string_view picture = pictureOf(type); !picture.empty()) {
    const double number = Picture::parse(picture).deformat(typed);
    value.setReal(number);
    return number != 0 || typed.empty();
  }
  if (!typed.empty() && !isNumeric(typed)) return false;
  value.setReal(toNumber(typed));
  return true;
}

std::string packedOf(int16_t type, ValueRef value) {
  std::string packed(static_cast<std::size_t>(ZVTYPESIZE(type)), ' ');
  ZVPACK(type, value, packed);
  return packed;
}

}  // namespace

uint8_t Module::EDIT(int16_t /*type*/, ValueRef /*value*/, std::string& /*text*/, std::string_view /*title*/,
                     uint8_t /*viewOnly*/, int32_t /*context*/) {
  return false;  // no editor yet: nothing accepted
}

uint8_t Module::DEFORMAT(int16_t type, std::string& text, ValueRef value) {
  bool valid = false;
  if (isRecordNumber(type)) {
    const std::optional<int32_t> recNo = trim(text).empty() ? 0 : recordNumberIn(text);
    if (recNo) value.setInteger(*recNo);
    valid = recNo.has_value();
  } else {
    valid = readPlain(type, text, value);
  }
  if (!valid) ZVMAKEEMPTY(type, value);
  return valid;
}

uint8_t Module::GETINFO(int16_t type, ValueRef value, std::string* text, std::string* info) {
  if (info) info->clear();
  if (!isRecordNumber(type)) {
    if (text) *text = plainText(type, value);
    return true;
  }
  const auto recNo = static_cast<int32_t>(value.real());
  const bool exists = recNo != 0 && ZFRECORDEXISTS(zvKeyFileOfType(type), recNo);
  if (text) *text = exists ? keyOf(type, recNo) : recNo == 0 ? std::string() : fmt::format("?[{}]?", recNo);
  return exists;
}

std::string Module::MAKEPACKED(int16_t type, std::string_view symbols) {
  if (isMeasure(type)) {
    MEASURE m{static_cast<int32_t>(toNumber(GXWORDOF(symbols, 1, ","))), toNumber(GXWORDOF(symbols, 2, ","))};
    return packedOf(type, m);
  }
  if (zvTypeClass(type) == TypeClass::Text) return std::string(clip(utf8Cut(symbols, ZVTYPESIZE(type))));
  if (!isRecordNumber(type)) return packedOf(type, symbols);
  const std::optional<int32_t> recNo = recordNumberIn(symbols);
  if (recNo || trim(symbols).empty()) return packedOf(type, recNo.value_or(0));
  if (GXERRORCODE() == 0) GXSETERRORCODE(kLookupFailed);
  GXDISPLAYERROR(zvKeyFileOfType(type), fmt::format("{}MakePacked{}: Lookup failed.\nSymbols:[{}]", zvTypeOwner(type),
                                                    zvTypeMemberName(type), clip(symbols)),
                 GXERRORCODE());
  return std::string(static_cast<std::size_t>(ZVTYPESIZE(type)), '\0');
}

std::string Module::MAKESYMBOLS(int16_t type, ValueRef value) {
  if (isMeasure(type)) {
    const MEASURE m = measureOf(value);
    return fmt::format("{},{}", m.UNIT, numberToText(m.AMOUNT));
  }
  if (!isRecordNumber(type)) return zvTypeClass(type) == TypeClass::Block ? plainText(type, value)
                                                                          : std::string(clip(value.text()));
  const auto recNo = static_cast<int32_t>(value.real());
  return recNo != 0 && ZFRECORDEXISTS(zvKeyFileOfType(type), recNo) ? keyOf(type, recNo) : std::string();
}

}  // namespace corvane
