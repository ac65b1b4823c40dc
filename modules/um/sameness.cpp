// Sameness of measures, quantities and prices. Stand-in until the units engine:
// no conversion between different units.
#include <cmath>

#include "modules/um/um.h"

namespace corvane {
namespace {

constexpr int32_t kBlankUnit = 0x20202020;  // four blanks: no unit, as 0
constexpr std::size_t kMeasureSize = sizeof(MEASURE);

MEASURE measureAt(std::string_view bytes, std::size_t at) {
  return {bytesAsNumber<int32_t>(bytes, at), bytesAsNumber<double>(bytes, at + sizeof(int32_t))};
}

bool noUnit(int32_t unit) { return unit == 0 || unit == kBlankUnit; }
bool infinite(const MEASURE& m) { return std::fabs(m.AMOUNT) >= um_glob.UMINFINITY; }

bool sameMeasure(const MEASURE& a, const MEASURE& b) {
  if (infinite(a) && infinite(b)) return true;
  const bool convert = a.UNIT == b.UNIT || noUnit(a.UNIT) || noUnit(b.UNIT);
  return convert && std::fabs(a.AMOUNT - b.AMOUNT) <= um_glob.umNoise;
}

// A material (a LONG) followed by Count measures, in both values.
bool sameGroups(ValueRef first, ValueRef second, std::size_t count) {
  const std::string_view a = first.storage();
  const std::string_view b = second.storage();
  if (bytesAsNumber<int32_t>(a, 0) != bytesAsNumber<int32_t>(b, 0)) return false;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = sizeof(int32_t) + i * kMeasureSize;
    if (!sameMeasure(measureAt(a, at), measureAt(b, at))) return false;
  }
  return true;
}

}  // namespace

uint8_t UMISSAMEMEASURE(ValueRef first, ValueRef second) {
  return sameMeasure(measureAt(first.storage(), 0), measureAt(second.storage(), 0));
}
uint8_t UMISSAMEMETRIC(ValueRef first, ValueRef second) { return UMISSAMEMEASURE(first, second); }
uint8_t UMISSAMEMONEY(ValueRef first, ValueRef second) { return UMISSAMEMEASURE(first, second); }
uint8_t UMISSAMETIME(ValueRef first, ValueRef second) { return UMISSAMEMEASURE(first, second); }
uint8_t UMISSAMEQUANTITY(ValueRef first, ValueRef second) { return sameGroups(first, second, 4); }
uint8_t UMISSAMEPRICE(ValueRef first, ValueRef second) { return sameGroups(first, second, 2); }

}  // namespace corvane
