// The table layer's work on key values against the pro-forma record (key
// operations 1 to 7), field access by number and name, and the translation of
// a record into a line of text.
#include <algorithm>
#include <cstring>
#include <limits>

#include <fmt/format.h>

#include "modules/gx/data/words.h"
#include "modules/gx/gx.h"
#include "modules/zf/table_layer.h"
#include "modules/zf/zf.h"
#include "modules/zv/type_dispatch.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {

bool isInteger(const FieldInfo& field) {
  return field.count == 1 &&
         (field.storage == Storage::Byte || field.storage == Storage::Short || field.storage == Storage::Long);
}

int64_t readInteger(const FieldInfo& field, const std::byte* at) {
  switch (field.storage) {
    case Storage::Byte: return static_cast<uint8_t>(*at);
    case Storage::Short: {
      int16_t value = 0;
      std::memcpy(&value, at, sizeof value);
      return value;
    }
    default: {
      int32_t value = 0;
      std::memcpy(&value, at, sizeof value);
      return value;
    }
  }
}

void writeInteger(const FieldInfo& field, std::byte* at, int64_t value) {
  int64_t lowest = std::numeric_limits<int32_t>::min(), highest = std::numeric_limits<int32_t>::max();
  if (field.storage == Storage::Byte) lowest = 0, highest = 255;
  if (field.storage == Storage::Short) lowest = std::numeric_limits<int16_t>::min(), highest = std::numeric_limits<int16_t>::max();
  value = std::clamp(value, lowest, highest);
  std::memcpy(at, &value, field.size);  // little-endian: the low bytes first
}

// A component at its highest or lowest value: the store's open ends of a range.
void setExtreme(const FieldInfo& field, std::byte* at, bool highest) {
  if (isInteger(field)) {
    writeInteger(field, at, highest ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min());
    return;
  }
  std::memset(at, highest ? 0xFF : 0x00, field.size);
}

// One step up or down: a number by one, a text to the next text of its length
// in byte order (its highest or lowest value when there is none).
void stepComponent(const FieldInfo& field, std::byte* at, bool up) {
  if (isInteger(field)) {
    writeInteger(field, at, readInteger(field, at) + (up ? 1 : -1));
    return;
  }
  const auto limit = std::byte{static_cast<unsigned char>(up ? 0xFF : 0x00)};
  for (std::size_t i = field.size; i-- > 0;) {
    if (at[i] == limit) continue;
    at[i] = std::byte{static_cast<unsigned char>(static_cast<unsigned>(at[i]) + (up ? 1 : -1))};
    std::memset(at + i + 1, up ? 0x00 : 0xFF, field.size - i - 1);
    return;
  }
  setExtreme(field, at, up);
}

bool sameComponent(const FieldInfo& field, const std::byte* a, const std::byte* b, bool caseBlind) {
  if (!(caseBlind && field.storage == Storage::Text)) return std::memcmp(a, b, field.size) == 0;
  for (std::size_t i = 0; i < field.size; ++i)
    if (upperChar(static_cast<char>(a[i])) != upperChar(static_cast<char>(b[i]))) return false;
  return true;
}

}  // namespace

const FieldInfo* TableLayer::fieldOf(int16_t number) const {
  if (number <= 0) return nullptr;
  for (const FieldInfo& memo : table_->memos())
    if (memo.number == number) return &memo;
  return table_->fieldByNumber(number);
}

int16_t TableLayer::componentNumber(int key, int part) const {
  const FieldInfo& field = table_->fields()[static_cast<std::size_t>(table_->key(key).parts()[static_cast<std::size_t>(part)])];
  if (field.name == "WriteSite" && traits_.writeSiteComponent != 0) return traits_.writeSiteComponent;
  return field.name == "RecNo" ? traits_.recNoComponent : field.number;
}

int TableLayer::componentIndex(int key, int16_t number) const {
  if (number == 0) return -1;
  const int parts = static_cast<int>(table_->key(key).parts().size());
  for (int part = 0; part < parts; ++part)
    if (componentNumber(key, part) == number) return part;
  return -1;
}

// ---- Key operations

std::string TableLayer::keyDo(int16_t op, int16_t key, int16_t field) {
  if (key < 1 || key > table_->keyCount()) return {};
  const KeyInfo& info = table_->key(key);
  const std::span<const int16_t> parts = info.parts();
  const int count = static_cast<int>(parts.size());
  const auto fieldAt = [&](int part) -> const FieldInfo& {
    return table_->fields()[static_cast<std::size_t>(parts[static_cast<std::size_t>(part)])];
  };
  const RecordRef record = buffer();
  const RecordRef pattern = proforma();
  const int named = componentIndex(key, field);
  switch (op) {
    case kKeyName: return std::string(info.name);
    case kKeyLoad: {
      const int through = named < 0 ? count - 1 : named;
      for (int part = 0; part <= through; ++part)
        std::memcpy(record.at(fieldAt(part)), pattern.at(fieldAt(part)), fieldAt(part).size);
      return {};
    }
    case kKeyCompare:
      for (int part = 0; part < count; ++part) {
        if (sameComponent(fieldAt(part), record.at(fieldAt(part)), pattern.at(fieldAt(part)), info.caseBlind()))
          continue;
        return named >= 0 && part > named ? std::to_string(componentNumber(key, part)) : "0";
      }
      return "-1";
    case kKeyNextField:
      if (field == 0) return std::to_string(componentNumber(key, 0));
      return named >= 0 && named + 1 < count ? std::to_string(componentNumber(key, named + 1)) : "0";
    case kKeyClearEmpty:
    case kKeyClearHigh:
    case kKeyClearLow: {
      int from = 0;
      if (field != 0 && named >= 0) {
        from = named + 1;
      } else if (field != 0) {
        const int stepped = componentIndex(key, static_cast<int16_t>(-field));
        if (stepped < 0) return {};
        if (op != kKeyClearEmpty) stepComponent(fieldAt(stepped), record.at(fieldAt(stepped)), op == kKeyClearLow);
        from = stepped + 1;
      }
      for (int part = from; part < count; ++part) {
        if (op == kKeyClearEmpty) clearField(fieldAt(part), record.at(fieldAt(part)));
        else setExtreme(fieldAt(part), record.at(fieldAt(part)), op == kKeyClearHigh);
      }
      return {};
    }
    default: return {};
  }
}

void TableLayer::setProforma(std::span<const std::byte> source) {
  const RecordRef target = proforma();
  const std::size_t size = table_->recordSize();
  if (source.empty()) source = buffer().image();
  std::memset(target.record(), ' ', size);
  std::memcpy(target.record(), source.data(), std::min(size, source.size()));
}

// ---- Field access by number and name

int16_t TableLayer::fieldType(int16_t field) const {
  const FieldInfo* info = fieldOf(field);
  return info ? info->logicalType : int16_t{0};
}

// Numbers travel as the four bytes of a LONG; everything else as its bytes.
std::string TableLayer::getField(int16_t field) const {
  const FieldInfo* info = fieldOf(field);
  if (!info) return {};
  const std::byte* at = buffer().at(*info);
  if (isInteger(*info)) {
    const auto value = static_cast<int32_t>(readInteger(*info, at));
    std::string bytes(sizeof value, '\0');
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
  }
  return std::string(reinterpret_cast<const char*>(at), info->size);
}

void TableLayer::putField(int16_t field, std::string_view value) {
  const FieldInfo* info = fieldOf(field);
  if (!info) return;
  std::byte* at = buffer().at(*info);
  clearField(*info, at);
  std::memcpy(at, value.data(), std::min<std::size_t>(value.size(), info->size));
}

int16_t TableLayer::nextField(int16_t field) const {
  const auto fields = static_cast<int16_t>(table_->memos().size() +
                                           std::count_if(table_->fields().begin(), table_->fields().end(),
                                                         [](const FieldInfo& f) { return f.number > 0; }));
  return field >= 0 && field < fields ? static_cast<int16_t>(field + 1) : int16_t{0};
}

std::string TableLayer::fieldName(int16_t field) const {
  const FieldInfo* info = fieldOf(field);
  return info ? std::string(info->name) : std::string();
}

// Trailing blanks do not count; leading ones do.
int16_t TableLayer::fieldNumber(std::string_view name) const {
  name = clip(name);
  for (const auto list : {table_->memos(), table_->fields()})
    for (const FieldInfo& field : list)
      if (field.number > 0 && equalsFolded(field.name, name)) return field.number;
  return 0;
}

// ---- Translation: the general services' one body for every table.
int32_t TableLayer::translate(uint8_t op, std::string& line, const TranslateRequest& request) {
  return gxTranslateRecord(buffer(), op, line, request);
}

}  // namespace corvane
