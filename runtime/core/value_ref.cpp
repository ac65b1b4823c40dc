// Reading and assigning a caller's variable through a value reference.
#include "runtime/core/value_ref.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/core/text.h"

namespace corvane {
namespace {

constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr double kTwoTo64 = 18446744073709551616.0;

template <class T>
T load(const void* data) {
  T value;
  std::memcpy(&value, data, sizeof value);
  return value;
}

template <class T>
void store(void* data, T value) {
  std::memcpy(data, &value, sizeof value);
}

// Magnitude below 2^64, a whole number: its value modulo 2^64.
uint64_t unsignedBits(double magnitude) {
  if (magnitude < kTwoTo63) return static_cast<uint64_t>(magnitude);
  // Both are multiples of 2^11 in one binade, so the difference is exact.
  return static_cast<uint64_t>(magnitude - kTwoTo63) + (uint64_t{1} << 63);
}

}  // namespace

int64_t wholeNumberBits(double value) {
  if (!std::isfinite(value)) return 0;
  const double whole = std::round(value);  // half away from zero
  if (whole >= -kTwoTo63 && whole < kTwoTo63) return static_cast<int64_t>(whole);
  // Beyond 64 bits only the low-order bits survive, as two's complement.
  const double reduced = std::fmod(whole, kTwoTo64);  // exact, |reduced| < 2^64
  const uint64_t bits = reduced < 0 ? uint64_t{0} - unsignedBits(-reduced) : unsignedBits(reduced);
  return static_cast<int64_t>(bits);
}

bool ValueRef::isNumber() const {
  return kind_ == ValueKind::Byte || kind_ == ValueKind::Short || kind_ == ValueKind::Long ||
         kind_ == ValueKind::Real;
}

std::size_t ValueRef::size() const {
  return kind_ == ValueKind::String ? static_cast<const std::string*>(data_)->size() : size_;
}

std::string_view ValueRef::storage() const {
  if (kind_ == ValueKind::None) return {};
  if (kind_ == ValueKind::String) return *static_cast<const std::string*>(data_);
  return {static_cast<const char*>(data_), size_};
}

double ValueRef::real() const {
  switch (kind_) {
    case ValueKind::Byte: return load<uint8_t>(data_);
    case ValueKind::Short: return load<int16_t>(data_);
    case ValueKind::Long: return load<int32_t>(data_);
    case ValueKind::Real: return load<double>(data_);
    case ValueKind::None: return 0;
    default: return toNumber(trim(storage()));
  }
}

std::string ValueRef::text() const {
  switch (kind_) {
    case ValueKind::Byte:
    case ValueKind::Short:
    case ValueKind::Long: return std::to_string(static_cast<int64_t>(real()));
    case ValueKind::Real: return numberToText(real());
    default: return std::string(storage());
  }
}

void ValueRef::setInteger(int64_t value) const {
  if (!writable_) return;
  switch (kind_) {
    case ValueKind::Byte: store(data_, static_cast<uint8_t>(value)); return;
    case ValueKind::Short: store(data_, static_cast<int16_t>(value)); return;
    case ValueKind::Long: store(data_, static_cast<int32_t>(value)); return;
    case ValueKind::Real: store(data_, static_cast<double>(value)); return;
    default: setText(std::to_string(value));
  }
}

void ValueRef::setReal(double value) const {
  if (!writable_) return;
  if (kind_ == ValueKind::Real) {
    store(data_, value);
  } else if (isNumber()) {
    setInteger(wholeNumberBits(value));
  } else {
    setText(numberToText(value));
  }
}

void ValueRef::setText(std::string_view value) const {
  if (!writable_) return;
  switch (kind_) {
    case ValueKind::None: return;
    case ValueKind::String: *static_cast<std::string*>(data_) = clip(value); return;
    case ValueKind::Text:
    case ValueKind::Group: {
      char* bytes = static_cast<char*>(data_);
      const std::size_t n = std::min(value.size(), size_);
      std::copy_n(value.begin(), n, bytes);
      std::fill(bytes + n, bytes + size_, ' ');
      return;
    }
    default: setReal(toNumber(trim(value)));
  }
}

}  // namespace corvane
