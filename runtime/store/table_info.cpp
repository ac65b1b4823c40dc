// The run-time side of table declarations: sizes derived from the metadata,
// field lookup, and clearing and testing fields by their storage.
#include "runtime/store/table_info.h"

#include <algorithm>
#include <cstring>

namespace corvane {
namespace {

bool equalNoCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
  });
}

}  // namespace

uint32_t TableInfo::keyLength(int number) const {
  uint32_t length = 0;
  for (int16_t part : key(number).parts()) length += layout.fields[static_cast<std::size_t>(part)].size;
  return length;
}

uint32_t TableInfo::positionLength() const {
  uint32_t longest = 0;
  for (int k = 1; k <= keyCount(); ++k) longest = std::max(longest, keyLength(k));
  return longest + 4;
}

int TableInfo::fieldIndex(std::string_view name) const {
  for (std::size_t i = 0; i < layout.fields.size(); ++i)
    if (equalNoCase(layout.fields[i].name, name)) return static_cast<int>(i);
  return -1;
}

const FieldInfo* TableInfo::fieldByNumber(int16_t number) const {
  if (number <= 0) return nullptr;
  for (const FieldInfo& field : layout.fields)
    if (field.number == number) return &field;
  return nullptr;
}

void clearField(const FieldInfo& field, std::byte* at) {
  const bool blanks = field.storage == Storage::Text;
  std::memset(at, blanks ? ' ' : 0, field.size);
}

bool fieldEmpty(const FieldInfo& field, const std::byte* at) {
  const std::byte empty{static_cast<unsigned char>(field.storage == Storage::Text ? ' ' : 0)};
  if (field.storage == Storage::Real) {
    double value = 0;
    std::memcpy(&value, at, sizeof value);
    return value == 0;
  }
  return std::all_of(at, at + field.size, [empty](std::byte b) { return b == empty; });
}

void RecordRef::clear(bool keepKeys) const {
  const TableInfo& info = *table_;
  auto kept = [&](std::size_t index) {
    if (!keepKeys) return false;
    const std::string_view name = info.layout.fields[index].name;
    if (!info.details.clearKeeps.empty())
      return std::find(info.details.clearKeeps.begin(), info.details.clearKeeps.end(), name) !=
             info.details.clearKeeps.end();
    for (const KeyInfo& key : info.keys())
      for (int16_t part : key.parts())
        if (static_cast<std::size_t>(part) == index) return true;
    return false;
  };
  for (std::size_t i = 0; i < info.layout.fields.size(); ++i)
    if (!kept(i)) clearField(info.layout.fields[i], record_ + info.layout.fields[i].offset);
  if (memos_ != nullptr)
    for (const FieldInfo& memo : info.memos()) clearField(memo, memos_ + memo.offset);
}

bool RecordRef::keyEmpty(int key) const {
  for (int16_t part : table_->key(key).parts()) {
    const FieldInfo& field = table_->layout.fields[static_cast<std::size_t>(part)];
    if (!fieldEmpty(field, record_ + field.offset)) return false;
  }
  return true;
}

}  // namespace corvane
