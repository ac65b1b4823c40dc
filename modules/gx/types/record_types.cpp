// GHeader and GLine: a header is named by its name, a line by its header's
// name, a comma and its line number; both read the tables on the caller's
// thread with the caller's buffers set aside.
#include "modules/gx/types/record_types.h"

#include <charconv>
#include <cstring>
#include <functional>
#include <optional>

#include <fmt/format.h>

#include "modules/gx/tables/gx_tables.h"
#include "modules/gx/types/table_reading.h"
#include "modules/gx/ui_services/errors.h"
#include "modules/zf/zf.h"
#include "modules/zv/entry_points.h"
#include "runtime/core/last_error.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {

// Reads one record of a gx table by a key whose values Fill sets, then hands
// it to Take; the caller's buffer and position stay as they were. False when
// the table cannot be opened or holds no such record.
bool readRecord(int16_t file, int key, const std::function<void()>& fill, const std::function<void()>& take) {
  const GxTableReading reading(file);
  if (!reading.ok()) return false;
  fill();
  if (!GxTableReading::get(file, static_cast<int16_t>(key))) return false;
  take();
  return true;
}

gxh::Record& header() { return gxLayer(kGxhFile)->record<gxh::Record>(); }
gxl::Record& line() { return gxLayer(kGxlFile)->record<gxl::Record>(); }

std::optional<std::string> headerName(int32_t recNo) {
  std::optional<std::string> name;
  readRecord(kGxhFile, gxh::RecNoKey, [&] { header().RecNo = recNo; }, [&] { name = header().Name.str(); });
  return name;
}

std::optional<int32_t> headerNamed(std::string_view name) {
  std::optional<int32_t> recNo;
  readRecord(kGxhFile, gxh::NameKey, [&] { header().Name = name; }, [&] { recNo = header().RecNo; });
  return recNo;
}

// A line's symbols: its header's, a comma and its number.
std::optional<std::string> lineSymbols(int32_t recNo) {
  int32_t headerNo = 0, lineNo = 0;
  if (!readRecord(kGxlFile, gxl::RecNoKey, [&] { line().RecNo = recNo; },
                  [&] { headerNo = line().Header, lineNo = line().Line; }))
    return std::nullopt;
  const std::optional<std::string> name = headerName(headerNo);
  if (!name) return std::nullopt;
  return fmt::format("{},{}", *name, lineNo);
}

// The line that symbols name: the header's name is all before the last comma.
std::optional<int32_t> lineNamed(std::string_view symbols) {
  symbols = trim(symbols);
  const std::size_t comma = symbols.rfind(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const std::string_view number = trim(symbols.substr(comma + 1));
  int32_t lineNo = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), lineNo);
  if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
  const std::optional<int32_t> headerNo = headerNamed(trim(symbols.substr(0, comma)));
  if (!headerNo) return std::nullopt;
  std::optional<int32_t> recNo;
  readRecord(kGxlFile, gxl::HeaderLineKey, [&] { line().Header = *headerNo, line().Line = lineNo; },
             [&] { recNo = line().RecNo; });
  return recNo;
}

std::optional<std::string> symbolsOf(int16_t type, int32_t recNo) {
  return type == kTypeGHeader ? headerName(recNo) : lineSymbols(recNo);
}

std::optional<int32_t> recordNamed(int16_t type, std::string_view symbols) {
  return type == kTypeGHeader ? headerNamed(symbols) : lineNamed(symbols);
}

std::string packed(int32_t recNo) {
  std::string bytes(sizeof recNo, '\0');
  std::memcpy(bytes.data(), &recNo, sizeof recNo);
  return bytes;
}

std::string_view memberName(int16_t type) { return type == kTypeGHeader ? "GHeader" : "GLine"; }

}  // namespace

uint8_t GxRecordTypes::deformat(int16_t type, std::string& text, ValueRef value) {
  if (trim(text).empty()) {
    value.setInteger(0);
    return true;
  }
  const std::optional<int32_t> recNo = recordNamed(type, text);
  if (!recNo) {
    ZVDEFORMATERROR(type, text, "Lookup failed.");
    value.setInteger(0);
    return false;
  }
  value.setInteger(*recNo);
  return true;
}

uint8_t GxRecordTypes::getInfo(int16_t type, ValueRef value, std::string* text, std::string* info) {
  if (info) info->clear();
  const auto recNo = static_cast<int32_t>(value.real());
  const std::optional<std::string> symbols = recNo == 0 ? std::nullopt : symbolsOf(type, recNo);
  if (text) *text = symbols ? *symbols : recNo == 0 ? std::string() : fmt::format("?[{}]?", recNo);
  return symbols.has_value();
}

std::string GxRecordTypes::makePacked(int16_t type, std::string_view symbols) {
  if (trim(symbols).empty()) return packed(0);
  const std::optional<int32_t> recNo = recordNamed(type, symbols);
  if (!recNo)
    GXDISPLAYERROR(type == kTypeGHeader ? kGxhFile : kGxlFile,
                   fmt::format("gxMakePacked{}: Lookup failed.", memberName(type)), kErrorRecordMissing);
  return packed(recNo.value_or(0));
}

std::string GxRecordTypes::makeSymbols(int16_t type, ValueRef value) {
  const auto recNo = static_cast<int32_t>(value.real());
  if (recNo == 0) return {};
  return symbolsOf(type, recNo).value_or(fmt::format("?[{}]?", recNo));
}

}  // namespace corvane
