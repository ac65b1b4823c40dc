// The packed form of typed values, byte for byte, and the sameness and
// emptiness of values, native and packed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "modules/um/um.h"
#include "modules/zv/zv.h"

namespace corvane {
namespace {

std::string bytes(std::initializer_list<int> list) {
  std::string out;
  for (const int b : list) out += static_cast<char>(b);
  return out;
}

// Value packed for Type into a packed text of Length bytes.
std::string pack(int16_t type, ValueRef value, std::size_t length = 64) {
  std::string packed(length, '?');
  ZVPACK(type, value, packed);
  return packed;
}

TEST(PackedValues, ByteLayouts) {
  EXPECT_EQ(pack(kTypeCustomer, 1234), bytes({0xD2, 0x04, 0, 0}) + std::string(60, ' '));
  int32_t customer = 0;
  ZVUNPACK(kTypeCustomer, pack(kTypeCustomer, 1234), customer);
  EXPECT_EQ(customer, 1234);
  EXPECT_EQ(pack(kTypeInt, 2.4, 4), bytes({2, 0, 0, 0}));
  EXPECT_EQ(pack(kTypeInt, 2.6, 4), bytes({3, 0, 0, 0}));
  EXPECT_EQ(pack(kTypeShort, -2, 2), bytes({0xFE, 0xFF}));
  EXPECT_EQ(pack(kTypeReal, 1.5, 8), bytes({0, 0, 0, 0, 0, 0, 0xF8, 0x3F}));
  EXPECT_EQ(pack(kTypeByte, 300, 1), bytes({0x2C}));
  uint8_t byte = 0;
  ZVUNPACK(kTypeByte, bytes({0x2C}), byte);
  EXPECT_EQ(byte, 44);
  ZVUNPACK(kTypeByte, pack(kTypeByte, -1), byte);
  EXPECT_EQ(byte, 255);
  int16_t shortValue = 0;
  ZVUNPACK(kTypeShort, pack(kTypeShort, 40000), shortValue);
  EXPECT_EQ(shortValue, -25536);
  EXPECT_EQ(pack(kTypeCustomer, 1234, 2), bytes({0xD2, 0x04}));  // cut at the packed text's end

  int32_t recNo = 5;
  ZVUNPACK(kTypeRecNo, "", recNo);
  EXPECT_EQ(recNo, 538976288);
  ZVUNPACK(kTypeRecNo, "    ", recNo);
  EXPECT_EQ(recNo, 538976288);
  ZVUNPACK(kTypeRecNo, std::string(4, '\0'), recNo);
  EXPECT_EQ(recNo, 0);
  int32_t fromText = 0;
  ZVUNPACK(kTypeInt, "AB", fromText);
  EXPECT_EQ(fromText, 0x20204241);

  EXPECT_EQ(pack(kTypeFuncNam, "Widget", 3), "Wid");
  EXPECT_EQ(pack(kTypeFuncNam, "Widget", 32), "Widget" + std::string(26, ' '));

  const MEASURE measure{7, 2.5};
  const std::string packedMeasure = pack(kTypeMeasure, measure);
  EXPECT_EQ(packedMeasure, bytes({7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0x40}) + std::string(52, ' '));
  MEASURE back;
  ZVUNPACK(kTypeMeasure, packedMeasure, back);
  EXPECT_EQ(back.UNIT, 7);
  EXPECT_EQ(back.AMOUNT, 2.5);

  FixedBytes<kQuantitySize> quantity;
  quantity.assign(std::string(kQuantitySize, '\x11'));
  const std::string packedQuantity = pack(kTypeQuantity, quantity);
  EXPECT_EQ(packedQuantity, std::string(52, '\x11') + std::string(12, ' '));
  FixedBytes<kQuantitySize> quantityBack;
  ZVUNPACK(kTypeQuantity, packedQuantity, quantityBack);
  EXPECT_EQ(quantityBack, quantity);  // the 12 padding bytes dropped

  EXPECT_EQ(pack(kTypeObject, ZVOBJECTMAKE(13, 1234), 6), bytes({0x0D, 0, 0xD2, 0x04, 0, 0}));
}

TEST(PackedValues, TypesOutOfRangeChangeNothing) {
  for (const int16_t type : {0, -3, 173, 200}) {
    std::string packed = "unchanged";
    ZVPACK(type, 12, packed);
    EXPECT_EQ(packed, "unchanged");
    int32_t value = 9;
    ZVUNPACK(type, bytes({1, 0, 0, 0}), value);
    EXPECT_EQ(value, 9);
  }
}

// Whole-number types round half away from zero and keep the low-order bytes of
// the 64-bit result, whatever the real: a plain cast of a real out of range is
// undefined. NaN and infinities pack as 0.
TEST(PackedValues, RealsOfAnySizeIntoWholeNumberTypes) {
  struct Case {
    double value;
    int32_t packed;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {2.5, 3},           {-2.5, -3},         {0.5, 1},         {-0.5, -1},     {3e9, -1294967296},
      {4294967296.0, 0},  {4294967297.0, 1},  {-4294967297.0, -1}, {nan, 0},    {inf, 0},
      {-inf, 0},          {9.3e18, static_cast<int32_t>(static_cast<uint32_t>(9300000000000000000ULL))},
      {1e30, static_cast<int32_t>(static_cast<uint32_t>(
                 static_cast<uint64_t>(std::fmod(1e30, 18446744073709551616.0))))},
  };
  for (const Case& c : cases) {
    int32_t back = 0;
    ZVUNPACK(kTypeInt, pack(kTypeInt, c.value, 4), back);
    EXPECT_EQ(back, c.packed) << c.value;
  }
  EXPECT_EQ(wholeNumberBits(-1e30), -wholeNumberBits(1e30));
}

TEST(PackedValues, SamenessAndEmptiness) {
  for (const int16_t type : {0, -1, 173}) {
    EXPECT_FALSE(ZVISSAME(type, 5, 5));
    EXPECT_FALSE(ZVPACKEDISSAME(type, "abc", "abc"));
    EXPECT_TRUE(ZVISEMPTY(type, "full"));
    EXPECT_TRUE(ZVPACKEDISEMPTY(type, "full"));
  }
  EXPECT_TRUE(ZVISSAME(kTypeStr, "abc", "abc   "));
  EXPECT_TRUE(ZVPACKEDISSAME(kTypeStr, "abc", "abc   "));
  EXPECT_FALSE(ZVISSAME(kTypeStr, "abc", "ABC"));
  EXPECT_FALSE(ZVPACKEDISSAME(kTypeStr, "abc", "ABC"));
  for (const std::string_view empty : {std::string_view("   "), std::string_view("\0\0", 2), std::string_view()}) {
    EXPECT_TRUE(ZVISEMPTY(kTypeStr, empty));
    EXPECT_TRUE(ZVPACKEDISEMPTY(kTypeStr, empty));
  }
  EXPECT_FALSE(ZVISEMPTY(kTypeStr, "0"));
  EXPECT_TRUE(ZVISEMPTY(kTypeInt, 0));
  EXPECT_FALSE(ZVISEMPTY(kTypeInt, -1));
  EXPECT_TRUE(ZVPACKEDISEMPTY(kTypeInt, std::string(4, '\0') + "junk"));
  EXPECT_FALSE(ZVPACKEDISEMPTY(kTypeInt, "    "));
  EXPECT_TRUE(ZVISEMPTY(kTypeReal, 0.0));
  EXPECT_FALSE(ZVISEMPTY(kTypeReal, -2.5));
  EXPECT_TRUE(ZVISSAME(kTypeReal, 2.5, 2.5));
  EXPECT_FALSE(ZVISSAME(kTypeReal, 2.5, 2.5000001));
  EXPECT_TRUE(ZVPACKEDISSAME(kTypeInt, pack(kTypeInt, 7), pack(kTypeInt, 7, 4)));

  const MEASURE zero{};
  const MEASURE unitOnly{3, 0.0};
  const MEASURE blankUnit{0x20202020, 0.0};
  EXPECT_TRUE(ZVISEMPTY(kTypeMeasure, zero));
  EXPECT_FALSE(ZVISEMPTY(kTypeMeasure, unitOnly));
  EXPECT_FALSE(ZVISEMPTY(kTypeMeasure, blankUnit));
  EXPECT_TRUE(ZVPACKEDISEMPTY(kTypeMeasure, pack(kTypeMeasure, zero)));
  EXPECT_TRUE(ZVISSAME(kTypeMeasure, unitOnly, zero));  // no unit converts into any

  FixedBytes<64> quantity;
  EXPECT_TRUE(ZVISEMPTY(kTypeQuantity, quantity));
  quantity.span()[60] = 1;  // behind the 52-byte group, still the value's
  EXPECT_FALSE(ZVISEMPTY(kTypeQuantity, quantity));
  EXPECT_FALSE(ZVPACKEDISEMPTY(kTypeQuantity, quantity.view()));

  EXPECT_TRUE(ZVISEMPTY(kTypeObject, std::string(6, '\0')));
  EXPECT_FALSE(ZVISSAME(kTypeObject, ZVOBJECTMAKE(13, 1), ZVOBJECTMAKE(13, 2)));
  EXPECT_FALSE(ZVPACKEDISSAME(kTypeObject, ZVOBJECTMAKE(13, 1), ZVOBJECTMAKE(13, 2)));
  EXPECT_FALSE(ZVISEMPTY(kTypePrinter, std::string(256, ' ')));
  EXPECT_TRUE(ZVISEMPTY(kTypePrinter, std::string(256, '\0')));
}

TEST(UnitsSameness, MeasuresQuantitiesAndPrices) {
  const MEASURE two{4, 2.0};
  const MEASURE twoAgain{4, 2.0};
  const MEASURE twoElsewhere{5, 2.0};
  const MEASURE infinite{4, 1e100};
  const MEASURE infiniteElsewhere{5, -2e100};
  EXPECT_TRUE(UMISSAMEMEASURE(two, twoAgain));
  EXPECT_FALSE(UMISSAMEMEASURE(two, twoElsewhere));  // no conversion between other units yet
  EXPECT_TRUE(UMISSAMEMONEY(infinite, infiniteElsewhere));
  um_glob.umNoise = 0.01;
  EXPECT_TRUE(UMISSAMETIME(two, MEASURE{4, 2.005}));
  um_glob.umNoise = 0;

  std::string first(kQuantitySize, '\0');
  std::string second = first;
  second[0] = 1;  // another material
  EXPECT_FALSE(UMISSAMEQUANTITY(ValueRef::bytes(first), ValueRef::bytes(second)));
  EXPECT_TRUE(UMISSAMEQUANTITY(ValueRef::bytes(first), ValueRef::bytes(first)));
  std::string price(kPriceSize, '\0');
  std::string otherPrice = price;
  otherPrice[8 + 7] = 0x40;  // the price's amount becomes 2
  EXPECT_FALSE(UMISSAMEPRICE(ValueRef::bytes(price), ValueRef::bytes(otherPrice)));
  EXPECT_FALSE(ZVPACKEDISSAME(kTypePrice, price, otherPrice));
}

}  // namespace
}  // namespace corvane
