// Packing and unpacking typed values, and their sameness and emptiness.
#include "modules/zv/packed_values.h"

#include <algorithm>
#include <cstring>

#include "modules/gx/gx.h"
#include "modules/um/um.h"
#include "modules/zv/catalogue.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {

// Bytes the packed form of a number of this class takes.
std::size_t widthOf(TypeClass c) {
  switch (c) {
    case TypeClass::Byte: return 1;
    case TypeClass::Short: return 2;
    case TypeClass::Long: return 4;
    case TypeClass::Real: return 8;
    default: return 0;
  }
}

// The units module's sameness test of the six value types that it owns; null
// for every other type.
using SamenessTest = uint8_t (*)(ValueRef, ValueRef);
SamenessTest unitsTestOf(int16_t type) {
  switch (type) {
    case kTypeMetric: return UMISSAMEMETRIC;
    case kTypeMeasure: return UMISSAMEMEASURE;
    case kTypeMoney: return UMISSAMEMONEY;
    case kTypeTime: return UMISSAMETIME;
    case kTypeQuantity: return UMISSAMEQUANTITY;
    case kTypePrice: return UMISSAMEPRICE;
    default: return nullptr;
  }
}

// The first N bytes of a value; a shorter one is read no further than its end.
std::string_view firstBytes(std::string_view bytes, std::size_t n) { return bytes.substr(0, std::min(n, bytes.size())); }

bool allZero(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char b) { return b == '\0'; });
}

// The first N bytes of a packed value, bytes it lacks counted as blanks.
std::string paddedBytes(std::string_view bytes, std::size_t n) {
  std::string out(n, ' ');
  std::copy_n(bytes.begin(), std::min(n, bytes.size()), out.begin());
  return out;
}

}  // namespace

void ZVPACK(int16_t type, ValueRef value, std::span<char> packed) {
  const TypeClass c = zvTypeClass(type);
  if (c == TypeClass::None) return;
  char number[sizeof(double)];
  std::string numberText;  // a number packed for a text or block type
  std::string_view form;
  if (c == TypeClass::Text || c == TypeClass::Block) {
    if (value.isNumber()) numberText = value.text();
    form = value.isNumber() ? std::string_view(numberText) : value.storage();
  } else if (c == TypeClass::Real) {
    const double real = value.real();
    std::memcpy(number, &real, sizeof real);
    form = {number, sizeof real};
  } else {
    const int64_t whole = wholeNumberBits(value.real());
    std::memcpy(number, &whole, sizeof number);  // the low-order bytes first, little-endian
    form = {number, widthOf(c)};
  }
  const std::size_t n = std::min(form.size(), packed.size());
  std::copy_n(form.begin(), n, packed.begin());
  std::fill(packed.begin() + static_cast<std::ptrdiff_t>(n), packed.end(), ' ');
}

void ZVUNPACK(int16_t type, std::string_view packed, ValueRef value) {
  switch (zvTypeClass(type)) {
    case TypeClass::None: return;
    case TypeClass::Text:
    case TypeClass::Block: value.setText(packed); return;
    case TypeClass::Byte: value.setInteger(bytesAsNumber<uint8_t>(packed, 0)); return;
    case TypeClass::Short: value.setInteger(bytesAsNumber<int16_t>(packed, 0)); return;
    case TypeClass::Long: value.setInteger(bytesAsNumber<int32_t>(packed, 0)); return;
    case TypeClass::Real: value.setReal(bytesAsNumber<double>(packed, 0)); return;
  }
}

uint8_t ZVISSAME(int16_t type, ValueRef value1, ValueRef value2) {
  if (!zvTypeInRange(type)) return false;
  if (const SamenessTest test = unitsTestOf(type)) return test(value1, value2);
  if (value1.isNumber() || value2.isNumber()) return value1.real() == value2.real();
  return clip(value1.text()) == clip(value2.text());
}

uint8_t ZVPACKEDISSAME(int16_t type, std::string_view packed1, std::string_view packed2) {
  const TypeClass c = zvTypeClass(type);
  if (c == TypeClass::None) return false;
  if (c == TypeClass::Text) return clip(packed1) == clip(packed2);
  if (const SamenessTest test = unitsTestOf(type)) return test(ValueRef::bytes(packed1), ValueRef::bytes(packed2));
  const auto n = static_cast<std::size_t>(ZVTYPESIZE(type));
  return paddedBytes(packed1, n) == paddedBytes(packed2, n);
}

uint8_t ZVISEMPTY(int16_t type, ValueRef value) {
  const TypeClass c = zvTypeClass(type);
  if (c == TypeClass::None) return true;
  if (c == TypeClass::Text) return GXISEMPTY(value.text());
  if (c == TypeClass::Block) return allZero(firstBytes(value.storage(), static_cast<std::size_t>(ZVTYPESIZE(type))));
  return value.real() == 0;
}

uint8_t ZVPACKEDISEMPTY(int16_t type, std::string_view packed) {
  const TypeClass c = zvTypeClass(type);
  if (c == TypeClass::None) return true;
  if (c == TypeClass::Text) return GXISEMPTY(packed);
  return allZero(paddedBytes(packed, static_cast<std::size_t>(ZVTYPESIZE(type))));
}

}  // namespace corvane
