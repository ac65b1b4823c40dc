// Reading and writing the numbers and texts of a record's fields by their
// storage, for the code that works on fields of any table by number or name.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "runtime/store/table_info.h"

namespace corvane::field_values {

inline bool isInteger(const FieldInfo& field) {
  return field.count == 1 &&
         (field.storage == Storage::Byte || field.storage == Storage::Short || field.storage == Storage::Long);
}

inline int32_t readInteger(const FieldInfo& field, const std::byte* at) {
  if (field.storage == Storage::Byte) return static_cast<uint8_t>(*at);
  if (field.storage == Storage::Short) {
    int16_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
  }
  int32_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// Clamped to what the field holds; little-endian, the low bytes first.
inline void writeInteger(const FieldInfo& field, std::byte* at, int64_t value) {
  int64_t lowest = std::numeric_limits<int32_t>::min(), highest = std::numeric_limits<int32_t>::max();
  if (field.storage == Storage::Byte) lowest = 0, highest = 255;
  if (field.storage == Storage::Short) lowest = std::numeric_limits<int16_t>::min(), highest = std::numeric_limits<int16_t>::max();
  value = std::clamp(value, lowest, highest);
  std::memcpy(at, &value, field.size);
}

inline std::string_view bytesOf(const std::byte* at, std::size_t size) {
  return {reinterpret_cast<const char*>(at), size};
}

// Text or bytes into a field, cut to its width and padded with blanks.
inline void writeText(const FieldInfo& field, std::byte* at, std::string_view text) {
  std::memset(at, ' ', field.size);
  std::memcpy(at, text.data(), std::min<std::size_t>(text.size(), field.size));
}

}  // namespace corvane::field_values
