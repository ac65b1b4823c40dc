// The entry points that reach the members of a type's owner: zv's own members
// for Void, the base members for owners not yet built, and the report of a type
// number that no entry point accepts.
#include <gtest/gtest.h>

#include <string>

#include "modules/gx/gx.h"
#include "modules/um/um.h"
#include "modules/zv/zv.h"
#include "modules/zt/tests/zt_fixture.h"

namespace corvane::testing {
namespace {

// The test's own thread is the running frame's, so that reports are shown.
using TypeDispatch = FrameThread;

TEST_F(TypeDispatch, TheOwnersOwnMembersAndTheBaseStandIn) {
  // Void (zv's own members): no value, every operation false.
  int32_t voidValue = 5;
  std::string text = "something";
  EXPECT_FALSE(ZVGETINFO(kTypeVoid, voidValue, &text));
  EXPECT_EQ(text, "");
  EXPECT_TRUE(ZVGETINFO(kTypeVoid, voidValue, nullptr, nullptr));
  EXPECT_FALSE(zvLTypeDeformat(kTypeVoid, text, voidValue));
  EXPECT_EQ(voidValue, 0);
  EXPECT_EQ(ZVMAKEPACKED(kTypeVoid, "12"), std::string(4, '\0'));
  EXPECT_EQ(ZVMAKESYMBOLS(kTypeVoid, voidValue), "");

  // A record-number type of an owner not yet built.
  int32_t customer = 1234;
  std::string info = "stale";
  EXPECT_TRUE(ZVGETINFO(kTypeCustomer, customer, &text, &info));
  EXPECT_EQ(text, "[KEYOF:csh]1234");
  EXPECT_EQ(info, "");
  EXPECT_EQ(ZVMAKESYMBOLS(kTypeCustomer, customer), "[KEYOF:csh]1234");
  EXPECT_EQ(ZVMAKEPACKED(kTypeCustomer, "[KEYOF:csh]1234"), std::string("\xD2\x04\0\0", 4));
  int32_t gone = -7;  // no table holds a negative record number
  EXPECT_FALSE(ZVGETINFO(kTypeCustomer, gone, &text));
  EXPECT_EQ(text, "?[-7]?");
  EXPECT_EQ(ZVMAKESYMBOLS(kTypeCustomer, gone), "");
  int32_t none = 0;
  EXPECT_FALSE(ZVGETINFO(kTypeCustomer, none, &text));
  EXPECT_EQ(text, "");
  std::string typed = "[KEYOF:csh]77";
  EXPECT_TRUE(zvLTypeDeformat(kTypeCustomer, typed, customer));
  EXPECT_EQ(customer, 77);
  EXPECT_FALSE(zvLTypeEdit(kTypeCustomer, customer, text, "Customer", 0, 0));
  EXPECT_EQ(customer, 77);
  typed = "  ";
  EXPECT_TRUE(zvLTypeDeformat(kTypeCustomer, typed, customer));
  EXPECT_EQ(customer, 0);

  // Plain types of gx through their owner's members.
  int32_t date = 75307;
  EXPECT_TRUE(ZVGETINFO(kTypeDate, date, &text));
  EXPECT_EQ(text, "05/03/2007");
  typed = "06/03/2007";
  EXPECT_TRUE(zvLTypeDeformat(kTypeDate, typed, date));
  EXPECT_EQ(date, 75308);
  typed = "not a number";
  int32_t count = 3;
  EXPECT_FALSE(zvLTypeDeformat(kTypeInt, typed, count));
  EXPECT_EQ(count, 0);  // a failed parse leaves the empty value
  ASSERT_EQ(shown_.messages().size(), 1u);
  EXPECT_EQ(shown_.messages()[0].title, "Int Format Error");
  shown_.reset();
  FixedText<256> str("Bolt");
  EXPECT_EQ(ZVMAKESYMBOLS(kTypeStr, str), "Bolt");
  EXPECT_EQ(ZVMAKEPACKED(kTypeStr, "Bolt   "), "Bolt");
  const MEASURE measure{7, 2.5};
  EXPECT_EQ(ZVMAKESYMBOLS(kTypeMeasure, measure), "7,2.5");
  EXPECT_EQ(ZVMAKEPACKED(kTypeMeasure, "7,2.5"), std::string("\x07\0\0\0\0\0\0\0\0\0\x04\x40", 12));

  // A numeric packed value reaches its owner through a copy of its first bytes;
  // a text one as the whole buffer.
  std::string packed(8, '\0');
  ZVPACK(kTypeDate, 75307, packed);
  packed.replace(4, 4, "junk");
  EXPECT_TRUE(ZVPACKEDGETINFO(kTypeDate, packed, &text));
  EXPECT_EQ(text, "05/03/2007");
  std::string longText(1024, 'x');
  EXPECT_TRUE(ZVPACKEDGETINFO(kTypeStr, longText, &text));
  EXPECT_EQ(text, longText);
  EXPECT_TRUE(shown_.messages().empty());
}

TEST_F(TypeDispatch, ALookupThatFindsNothingIsReportedAgainstItsTable) {
  GXSETERRORCODE(0);  // -11 stands unless an error code is set already
  EXPECT_EQ(ZVMAKEPACKED(kTypeSContrac, "C-100,Acme"), std::string(4, '\0'));
  ASSERT_EQ(shown_.errors().size(), 1u);
  EXPECT_EQ(shown_.errors()[0].cause, "soMakePackedSContract: Lookup failed.\nSymbols:[C-100,Acme]");
  EXPECT_EQ(shown_.errors()[0].code, -11);
}

TEST_F(TypeDispatch, IllegalTypesAreReportedAndReachNoOwner) {
  int32_t value = 42;
  std::string text = "kept";
  std::string packed(4, '\0');
  EXPECT_FALSE(ZVGETINFO(0, value, &text));
  EXPECT_FALSE(ZVPACKEDGETINFO(-2, packed, &text));
  EXPECT_EQ(ZVMAKEPACKED(173, "1"), "");
  EXPECT_FALSE(zvLTypeEdit(173, value, text, "", 0, 0));
  EXPECT_FALSE(zvLTypeDeformat(200, text, value));
  EXPECT_EQ(value, 42);
  EXPECT_EQ(text, "kept");
  const std::vector<ShownMessage> messages = shown_.messages();
  ASSERT_EQ(messages.size(), 5u);
  EXPECT_EQ(messages[0].text, "zvGetInfo called with illegal type: 0");
  EXPECT_EQ(messages[1].text, "zvPackedGetInfo called with illegal type: -2");
  EXPECT_EQ(messages[2].text, "zvMakePacked called with illegal type: 173");
  EXPECT_EQ(messages[3].text, "zvLTypeEdit called with illegal type: 173");
  EXPECT_EQ(messages[4].text, "zvDeformat called with illegal type: 200");

  // Emptying and symbols report nothing.
  shown_.reset();
  ZVMAKEEMPTY(173, value);
  EXPECT_EQ(value, 42);
  EXPECT_EQ(ZVMAKESYMBOLS(0, "   "), "");
  EXPECT_EQ(ZVMAKESYMBOLS(0, "abc  "), "[TYPE:0]abc");
  EXPECT_EQ(ZVMAKESYMBOLS(173, "a\nb"), "[TYPE:173]" + GXENCODECONTROLCHARS("a\nb"));
  EXPECT_NE(ZVMAKESYMBOLS(173, "a\nb"), "[TYPE:173]a\nb");
  EXPECT_EQ(ZVMAKESYMBOLS(-4, 12), "[TYPE:-4]12");
  EXPECT_TRUE(shown_.messages().empty());
}

TEST_F(TypeDispatch, GetInfoWithoutOutputsAsksNoOwner) {
  for (int16_t type = 1; type <= kLogicalTypeCount; ++type) {
    int32_t gone = -1;
    EXPECT_TRUE(ZVGETINFO(type, gone)) << type;
  }
}

TEST_F(TypeDispatch, MakeEmpty) {
  MEASURE measure{7, 2.5};
  ZVMAKEEMPTY(kTypeMeasure, measure);
  EXPECT_EQ(measure.UNIT, 0);
  EXPECT_EQ(measure.AMOUNT, 0);
  FixedText<3> label("mch");
  ZVMAKEEMPTY(kTypeFileNam, label);
  EXPECT_EQ(label.view(), "   ");
  int32_t date = 75307;
  ZVMAKEEMPTY(kTypeDate, date);
  EXPECT_EQ(date, 0);
  for (const int16_t type : {0, 173, 200}) {
    date = 75307;
    ZVMAKEEMPTY(type, date);
    EXPECT_EQ(date, 75307);
  }
}

}  // namespace
}  // namespace corvane::testing
