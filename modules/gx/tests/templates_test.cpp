// Message templates.
#include <gtest/gtest.h>

#include <string>

#include "modules/gx/gx.h"
#include "modules/zv/zv.h"

namespace corvane {
namespace {

FixedBytes<64> packed(int16_t type, ValueRef value) {
  FixedBytes<64> bytes;
  ZVPACK(type, value, bytes.span());
  return bytes;
}

TEST(GxFormat, FillsPlaceholdersInOrder) {
  EXPECT_EQ(GXFORMAT("No placeholders here   "), "No placeholders here");
  // Materials, users and dates show as their types' owners show them.
  EXPECT_EQ(GXFORMAT("Replace part @m@ with part @m@ in all methods?", 10, 12),
            "Replace part [KEYOF:mch]10 with part [KEYOF:mch]12 in all methods?");
  EXPECT_EQ(GXFORMAT("Text @-x@ more", 1), "Text more");
  EXPECT_EQ(GXFORMAT("Due @d6@ at @t1@, qty @n-8.2@.", 75307, 3'060'501, -2.5),
            "Due 05/03/2007 at 08:30, qty -2.50.");
  EXPECT_EQ(GXFORMAT("Name [@s4@]", "Corvane"), "Name [Corv]");
  const FixedText<10> code = "BOLT-10";
  EXPECT_EQ(GXFORMAT("Part @s10@ (@n3@)", code, int16_t{4}), "Part BOLT-10 (4)");
  EXPECT_EQ(GXFORMAT("User @lUserNo@ on @lDate@", 7, 75307), "User ?[7]? on 05/03/2007");  // no such user
  EXPECT_EQ(GXFORMAT("Value @pInt@ and @pStr@", packed(kTypeInt, 42), packed(kTypeStr, "Bolt")),
            "Value 42 and Bolt");
  EXPECT_EQ(GXFORMAT("Cost @@ here @", 1), "Cost ?@@? here @");  // a final unpaired "@" is text
}

TEST(GxFormat, MarksWhatCannotBeFilled) {
  EXPECT_EQ(GXFORMAT("Mail me at bob@work.com or @n3@ now", 1, 2), "Mail me at bob?@work.com or @?n3@ now");
  EXPECT_EQ(GXFORMAT("@lNoSuchType@", 1), "?@lNoSuchType@?");
  EXPECT_EQ(GXFORMAT("Left out: @n3@", ValueRef()), "Left out: !@n3@!");
  EXPECT_EQ(GXFORMAT("Left out: @n3@"), "Left out: !@n3@!");
  std::string twelve;
  for (int k = 0; k < 12; ++k) twelve += "@n2@";
  EXPECT_EQ(GXFORMAT(twelve, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12), "12345678910!@n2@!!@n2@!");
  EXPECT_EQ(GXFORMAT("Works Order @f@@-@", "woh", 12), "Works Order woh:12");
  EXPECT_EQ(GXFORMAT("Works Order @f@@-@", "woh"), "Works Order !@f@!!@-@!");
}

TEST(GxFormat, FormatTypes) {
  GXPACKEDLTYPEQTYPE values;
  values.add({packed(kTypeStr, "WO-1001"), kTypeStr});
  values.add({packed(kTypeStr, "  "), kTypeStr});
  FixedText<60> output;
  GXFORMATTYPES("Order @ qty @ and @.", values, output.span(), false);
  EXPECT_EQ(output.clipped(), "Order WO-1001 qty nil and [@#3 missing].");
  FixedText<40> cut;
  GXFORMATTYPES("Order @ qty @ and @.", values, cut.span(), false);
  EXPECT_EQ(cut.clipped(), "Order WO-1001 qty nil and ...");
  FixedText<10> small;
  GXPACKEDLTYPEQTYPE longValue;
  longValue.add({packed(kTypeStr, "123456789012"), kTypeStr});
  GXFORMATTYPES("@", longValue, small.span(), false);
  EXPECT_EQ(small.clipped(), "...");
  GXFORMATTYPES("abcdefghij", values, small.span(), false);
  EXPECT_EQ(small.clipped(), "abcde...");
  FixedText<3> tiny;
  GXFORMATTYPES("abc", values, tiny.span(), false);
  EXPECT_EQ(tiny.clipped(), "...");
}

}  // namespace
}  // namespace corvane
