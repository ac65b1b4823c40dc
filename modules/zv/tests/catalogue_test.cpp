// The type catalogue over every type number, the type names, equivalence, key
// files and OBJECT values.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "modules/um/um.h"
#include "modules/zv/zv.h"

namespace corvane {
namespace {

const std::set<int16_t> kTextTypes = {1,  4,  19,  20,  27,  28,  41,  42,  53,  54,  61,  66, 67,
                                      98, 104, 105, 107, 109, 110, 111, 129, 153, 156, 167, 168};
const std::set<int16_t> kBlockTypes = {29, 56, 57, 114, 149, 150, 151, 152, 154, 155, 171, 172};
const std::set<int16_t> kByteTypes = {8, 48, 51, 52, 94, 95, 106, 142};
const std::set<int16_t> kShortTypes = {2, 30, 31, 43, 47, 169};
const std::set<int16_t> kRealTypes = {49, 50};
const std::set<int16_t> kSimple = {44, 45, 46, 49, 51, 54, 64, 107, 109, 110, 149, 150, 151, 152};
const std::set<int16_t> kObject = {5, 12, 15, 33, 34, 40, 101, 102, 103, 116, 131, 132, 134, 137, 157, 158, 159, 160};
const std::set<int16_t> kUncached = {19, 20, 31, 32, 163};
const std::vector<int16_t> kOutOfRange = {0, -1, -3, 173, 200, 1000};

TypeClass expectedClass(int16_t type) {
  if (kTextTypes.contains(type)) return TypeClass::Text;
  if (kBlockTypes.contains(type)) return TypeClass::Block;
  if (kByteTypes.contains(type)) return TypeClass::Byte;
  if (kShortTypes.contains(type)) return TypeClass::Short;
  if (kRealTypes.contains(type)) return TypeClass::Real;
  return TypeClass::Long;
}

// Every type: its class, a size that fits the class, a context only on keyed
// LONG types whose context type is keyed too, the sets, the empty value that
// ZVMAKEEMPTY writes, and a value that survives packing into 64 or 1024 bytes.
TEST(TypeCatalogue, EveryTypeNumber) {
  std::map<TypeClass, int> counts;
  int hidden = 0;
  std::set<int16_t> keyFiles;
  for (int16_t type = 1; type <= kLogicalTypeCount; ++type) {
    SCOPED_TRACE(ZVTYPENAME(type));
    const TypeClass c = zvTypeClass(type);
    EXPECT_EQ(c, expectedClass(type));
    ++counts[c];
    const int16_t size = ZVTYPESIZE(type);
    const std::map<TypeClass, int16_t> widths = {
        {TypeClass::Byte, 1}, {TypeClass::Short, 2}, {TypeClass::Long, 4}, {TypeClass::Real, 8}};
    if (widths.contains(c)) {
      EXPECT_EQ(size, widths.at(c));
    }
    EXPECT_GT(size, 0);
    EXPECT_EQ(ZVISSTRING(type), c == TypeClass::Text);
    if (const int16_t context = ZVTYPECONTEXT(type); context != 0) {
      EXPECT_EQ(c, TypeClass::Long);
      EXPECT_NE(zvKeyFileOfType(type), 0);
      EXPECT_NE(zvKeyFileOfType(context), 0);
    }
    if (const int16_t file = zvKeyFileOfType(type); file != 0 && file != kAnyTableFile) keyFiles.insert(file);
    EXPECT_EQ(zvTypeIsSimple(type), kSimple.contains(type));
    EXPECT_EQ(zvTypeIsObject(type), kObject.contains(type));
    EXPECT_EQ(zvTypeIsCacheable(type), !kUncached.contains(type));
    hidden += zvTypeIsHidden(type);
    EXPECT_EQ(zvTypeOwner(type).size(), 2u);
    EXPECT_EQ(ZVTYPENUMBER(ZVTYPENAME(type)), type);

    // The empty value: zero bytes for blocks, blanks for text, 0 for numbers.
    std::string value(static_cast<std::size_t>(size), 'x');
    FixedBytes<2048> native;  // the largest type, Notes
    native.assign(value);
    ValueRef ref = ValueRef::buffer(native.span().first(static_cast<std::size_t>(size)));
    double number = 7;
    if (c != TypeClass::Text && c != TypeClass::Block) ref = number;
    ZVMAKEEMPTY(type, ref);
    const std::string_view emptied = native.view().substr(0, static_cast<std::size_t>(size));
    const std::size_t n = static_cast<std::size_t>(size);
    EXPECT_TRUE(c != TypeClass::Text || emptied == std::string(n, ' '));
    EXPECT_TRUE(c != TypeClass::Block || emptied == std::string(n, '\0'));
    EXPECT_TRUE(!ref.isNumber() || number == 0);
    EXPECT_TRUE(ZVISEMPTY(type, ref));

    // A round trip through a packed text that holds the whole value.
    FixedBytes<1024> packed;
    const std::size_t length = size <= 64 ? 64 : 1024;
    const std::span<char> holder = packed.span().first(length);
    if (ref.isNumber()) {
      number = c == TypeClass::Byte ? 200 : c == TypeClass::Real ? -2.75 : -1234;
      ZVPACK(type, number, holder);
      double back = 0;
      ZVUNPACK(type, packed.view().substr(0, length), back);
      EXPECT_EQ(back, number);
    } else {
      std::string original(static_cast<std::size_t>(size), 'a');
      for (std::size_t i = 0; i < original.size(); ++i) original[i] = static_cast<char>(i * 7);
      if (c == TypeClass::Text) original = std::string("Bolt\xC3\xA9").substr(0, static_cast<std::size_t>(size));
      ZVPACK(type, original, holder);
      FixedBytes<1024> back;
      ZVUNPACK(type, packed.view().substr(0, length), ValueRef::buffer(back.span().first(static_cast<std::size_t>(size))));
      EXPECT_EQ(back.view().substr(0, original.size()), original);
      EXPECT_TRUE(ZVPACKEDISSAME(type, packed.view().substr(0, length), packed.view().substr(0, length)) ||
                  type == kTypeMetric || type == kTypeMeasure || type == kTypeMoney || type == kTypeTime ||
                  type == kTypeQuantity || type == kTypePrice);  // bytes of no sense may hold NaN amounts
    }
  }
  EXPECT_EQ(counts[TypeClass::Text], 25);
  EXPECT_EQ(counts[TypeClass::Block], 12);
  EXPECT_EQ(counts[TypeClass::Byte], 8);
  EXPECT_EQ(counts[TypeClass::Short], 6);
  EXPECT_EQ(counts[TypeClass::Long], 119);
  EXPECT_EQ(counts[TypeClass::Real], 2);
  EXPECT_EQ(hidden, 32);
  EXPECT_EQ(keyFiles.size(), 61u);

  for (const int16_t type : kOutOfRange) {
    SCOPED_TRACE(type);
    EXPECT_EQ(ZVTYPESIZE(type), 0);
    EXPECT_FALSE(ZVISSTRING(type));
    EXPECT_EQ(ZVTYPECONTEXT(type), 0);
    EXPECT_EQ(zvKeyFileOfType(type), 0);
    EXPECT_EQ(zvTypeOwner(type), "??");
    EXPECT_FALSE(zvTypeIsCacheable(type));
    EXPECT_FALSE(zvTypeIsHidden(type) || zvTypeIsSimple(type) || zvTypeIsObject(type));
    EXPECT_EQ(ZVTYPENAME(type), "[" + std::to_string(type) + "]");
    int32_t value = 5;
    ZVMAKEEMPTY(type, value);
    EXPECT_EQ(value, 5);
  }
}

TEST(TypeCatalogue, PartsOfTheCatalogue) {
  EXPECT_EQ(ZVTYPESIZE(172), 32);
  EXPECT_TRUE(ZVISSTRING(104));
  EXPECT_FALSE(ZVISSTRING(106));
  EXPECT_EQ(ZVTYPECONTEXT(16), 13);
  EXPECT_EQ(ZVTYPECONTEXT(13), 0);
  EXPECT_EQ(ZVTYPECONTEXT(69), 83);
  EXPECT_EQ(ZVTYPECONTEXT(83), 69);
  EXPECT_EQ(zvKeyFileOfType(170), 139);
  EXPECT_EQ(zvKeyFileOfType(126), 52);
  EXPECT_EQ(zvKeyFileOfType(8), 0);
  EXPECT_EQ(zvKeyFileLabelOfType(kTypeCustomer), "csh");
  EXPECT_EQ(zvKeyFileLabelOfType(kTypeRecNo), "???");
  EXPECT_EQ(zvTypeOwner(172), "zx");
  EXPECT_EQ(zvTypeOwner(kTypeSContrac), "so");
  EXPECT_TRUE(zvTypeIsSimple(149) && zvTypeIsHidden(149));
  EXPECT_TRUE(zvTypeIsCacheable(166));
  EXPECT_EQ(zvTypeMemberName(139), "SContract");
  EXPECT_EQ(zvTypeMemberName(157), "WOrder");
}

TEST(TypeCatalogue, TypesOfAKeyFileAndTheTableThatNoTypeKeys) {
  struct Case {
    int16_t file, previous, next;
  };
  const Case cases[] = {{52, 0, 69},  {52, 76, 126}, {52, 126, 0}, {52, 13, 0},  {52, 170, 0},
                        {1, 0, 170},  {1, 170, 0},   {139, 0, 170}, {139, 170, 0}, {138, 0, 0},
                        {140, 0, 0},  {0, 0, 0},     {-3, 0, 170},  {15, 0, 12},   {15, 14, 0}};
  for (const Case& c : cases) EXPECT_EQ(ZVKEYFILENEXTTYPE(c.file, c.previous), c.next) << c.file << "/" << c.previous;
  std::vector<int16_t> ofMch;
  for (int16_t t = ZVKEYFILENEXTTYPE(52, 0); t != 0; t = ZVKEYFILENEXTTYPE(52, t)) ofMch.push_back(t);
  EXPECT_EQ(ofMch, (std::vector<int16_t>{69, 70, 71, 72, 73, 74, 75, 76, 126}));
  // RecNo counts as no type of the table's own.
  EXPECT_EQ(zvKeyFileOwnType(52), 69);
  EXPECT_EQ(zvKeyFileOwnType(3), 0);
  EXPECT_EQ(zvKeyFileOwnType(139), 0);
}

TEST(TypeNames, NumbersAndSizesFromNames) {
  for (const std::string_view name : {"material", "MATERIAL", "Material ", "Materials"})
    EXPECT_EQ(ZVTYPENUMBER(name), 69) << name;
  EXPECT_EQ(ZVTYPENUMBER("????????"), 173);
  EXPECT_EQ(ZVTYPENUMBER("SContract"), 139);
  EXPECT_EQ(ZVTYPENUMBER("Widget"), 0);
  EXPECT_EQ(ZVTYPENUMBER(""), 0);
  EXPECT_EQ(ZVTYPENAME(0), "[0]");
  EXPECT_EQ(ZVTYPENAME(173), "[173]");
  EXPECT_EQ(ZVTYPENAME(-2), "[-2]");
  EXPECT_EQ(ZVTYPENAME(54), "Str");
  EXPECT_EQ(ZVSIZE("69"), ZVSIZE("Material"));
  EXPECT_EQ(ZVSIZE("Notes"), 2048);
  EXPECT_EQ(ZVSIZE("Nothing"), 0);
  EXPECT_EQ(ZVTYPEKEYFILE("Customer"), 15);
  EXPECT_EQ(ZVTYPEKEYFILE("170"), 139);
  EXPECT_EQ(ZVTYPEKEYFILE("Str"), 0);
}

TEST(TypeNames, Equivalence) {
  struct Case {
    int16_t a, b;
    bool equivalent;
  };
  const Case cases[] = {
      {54, 1, true},     {1, 54, true},    {54, 107, false},  {1, 4, false},     {107, 168, true},
      {46, 44, true},    {46, 47, false},  {47, 43, true},    {48, 142, true},   {49, 50, true},
      {51, 106, true},   {52, 51, true},   {106, 52, false},  {13, 14, true},    {13, 12, true},
      {13, 15, false},   {170, 13, true},  {13, 170, true},   {170, 56, false},  {13, 46, false},
      {46, 13, false},   {166, 13, true},  {54, 166, true},   {173, 173, true},  {173, 54, false},
      {0, 54, false},    {69, 126, true},  {149, 150, true},  {46, 54, false},
  };
  for (const Case& c : cases) EXPECT_EQ(ZVTYPEEQUIVALENT(c.a, c.b), c.equivalent) << c.a << "," << c.b;
}

TEST(TypeNames, KeysAndObjectValues) {
  int32_t customer = 1234;
  FixedBytes<64> packed;
  ZVPACK(kTypeCustomer, customer, packed.span());
  EXPECT_EQ(ZVTYPEKEY(kTypeCustomer, packed.view()), 1234);
  EXPECT_EQ(ZVTYPEKEY(kTypeInt, packed.view()), 0);
  EXPECT_FALSE(ZVPACKEDVALUEEXISTS("RecNo", packed.view()));
  EXPECT_TRUE(ZVPACKEDVALUEEXISTS("Int", packed.view()));
  EXPECT_TRUE(ZVPACKEDVALUEEXISTS("13", std::string(4, '\0')));

  const std::string object = ZVOBJECTMAKE(13, 1234);
  EXPECT_EQ(object, std::string("\x0D\x00\xD2\x04\x00\x00", 6));
  EXPECT_EQ(ZVOBJECTTYPEOF(object), 13);
  EXPECT_EQ(ZVOBJECTRECNOOF(object), 1234);
  EXPECT_EQ(ZVOBJECTRECNOOF("AB"), 0x20202020);  // blank padded to six bytes
}

}  // namespace
}  // namespace corvane
