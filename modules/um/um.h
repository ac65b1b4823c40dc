// The Units of Measure module um; this header is the module's interface to the others.
#pragma once

#include <cstdint>

#include "modules/common/glob.h"
#include "modules/common/lifecycle.h"
#include "runtime/core/value_ref.h"

namespace corvane {

// ---- The module's global block
struct UmGlob {
  CORVANE_SETTING_FIELDS(um)
  // The magnitude from which an amount counts as infinite: an undefined amount.
  double UMINFINITY = 1e100;
};
extern UmGlob um_glob;

// ---- Values of the units module's types
// A measure: the record number of a unit (0, or four blanks, for none) and an amount.
#pragma pack(push, 1)
struct MEASURE {
  static constexpr bool kGroup = true;
  int32_t UNIT = 0;
  double AMOUNT = 0;
};
#pragma pack(pop)
static_assert(sizeof(MEASURE) == 12);
// The sizes of a quantity (a material and four measures) and a price (a
// material, the price and the quantity it is per).
inline constexpr std::size_t kQuantitySize = 52;
inline constexpr std::size_t kPriceSize = 28;

// ---- Sameness of measures, quantities and prices (each value holds its group
// at its start; neither changes). Stand-in until the units engine: two units
// convert into each other only when they are the same or one is no unit.
// Two measures are the same when both are infinite, or when their units convert
// and the difference of the amounts is not above UMNOISE.
uint8_t UMISSAMEMEASURE(ValueRef first, ValueRef second);
uint8_t UMISSAMEMETRIC(ValueRef first, ValueRef second);
uint8_t UMISSAMEMONEY(ValueRef first, ValueRef second);
uint8_t UMISSAMETIME(ValueRef first, ValueRef second);
// The same material and each of the four measures the same.
uint8_t UMISSAMEQUANTITY(ValueRef first, ValueRef second);
// The same material, and the price and the quantity it is per the same.
uint8_t UMISSAMEPRICE(ValueRef first, ValueRef second);

}  // namespace corvane
