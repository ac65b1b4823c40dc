// Numeric pictures: options, formatting with overflow and automatic places, reading back.
#include <gtest/gtest.h>

#include <string>

#include "modules/gx/gx.h"
#include "modules/um/glob.h"
#include "modules/um/um.h"

namespace corvane {
namespace {

TEST(GxPictures, ParseIntoOptions) {
  GxPictureOptions o;
  ASSERT_TRUE(GXPARSEPICTURE("@n12.2-", o));
  EXPECT_EQ(o.type, "@N");
  EXPECT_EQ(o.sign, "Trailing");
  EXPECT_EQ(o.places, 2);
  EXPECT_EQ(o.width, 12);
  ASSERT_TRUE(GXPARSEPICTURE("@n12-.2", o));
  EXPECT_EQ(o.grouping, "Hyphen");
  EXPECT_EQ(o.sign, "None");
  ASSERT_TRUE(GXPARSEPICTURE("@N~EUR~(_8`2)b", o));
  EXPECT_EQ(o.currencyText, "EUR");
  EXPECT_EQ(o.currencyPosition, "Leading");
  EXPECT_EQ(o.sign, "Brackets");
  EXPECT_EQ(o.fill, "Space");
  EXPECT_EQ(o.decimalSeparator, "Comma");
  EXPECT_TRUE(o.blank);
  EXPECT_FALSE(GXPARSEPICTURE("@d6", o));
  EXPECT_EQ(o.type, "@D");
  EXPECT_FALSE(GXPARSEPICTURE("@n12.2q", o));
}

TEST(GxPictures, BuildRaisesTheWidth) {
  GxPictureOptions o;
  o.type = "@N";
  o.sign = "Brackets";
  o.places = 2;
  o.currencyText = "EUR";
  o.currencyPosition = "Leading";
  o.width = 4;
  std::string picture;
  ASSERT_TRUE(GXBUILDPICTURE(o, picture));
  EXPECT_EQ(o.width, 8);
  EXPECT_EQ(picture, "@n~EUR~(8.2)");
  // What the parser reads, the builder writes back.
  for (const char* text : {"@n-12.2", "@n010b", "@n(012)b", "@n24.1~%~", "@n*9.`3-", "@n_6v2b"}) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(GXPARSEPICTURE(text, o));
    ASSERT_TRUE(GXBUILDPICTURE(o, picture));
    EXPECT_EQ(picture, text);
  }
  o.type = "@S";
  EXPECT_FALSE(GXBUILDPICTURE(o, picture));
  EXPECT_EQ(picture, "");
}

TEST(GxPictures, GetPicturePlaces) {
  EXPECT_EQ(GXGETPICTUREPLACES("@n-12.2"), 2);
  EXPECT_EQ(GXGETPICTUREPLACES("  @n12  "), 0);
  EXPECT_EQ(GXGETPICTUREPLACES("@d6"), 0);
}

TEST(GxPictures, ToPicture) {
  int32_t places = 9;
  EXPECT_EQ(GXTOPICTURE(1234.5, "@n6.2", &places), "![1234.5]!");
  EXPECT_EQ(places, -1);
  EXPECT_EQ(GXTOPICTURE(2.5, "@n10", &places), "2.5");
  EXPECT_EQ(places, 1);
  EXPECT_EQ(GXTOPICTURE(7, "@n10", &places), "7");
  EXPECT_EQ(places, 0);
  EXPECT_EQ(GXTOPICTURE(1234.5, "  @n10.2  ", &places), "1,234.50");
  EXPECT_EQ(places, 2);
  EXPECT_EQ(GXTOPICTURE(-3, "@n(8.2)", &places), "(3.00)");
  EXPECT_EQ(GXTOPICTURE(5, "@n~EUR~3", &places), "EUR");
  EXPECT_EQ(GXTOPICTURE(5, "@n~EUR~3b", &places), "");
  EXPECT_EQ(GXTOPICTURE(12.5, "xyz", &places), "?[12.5]?");
  EXPECT_EQ(places, 0);
  EXPECT_EQ(GXTOPICTURE(75307, "@d6", &places), "05/03/2007");
  EXPECT_EQ(places, 0);
  EXPECT_EQ(GXTOPICTURE(12.5, "@nq", &places), "12.5");
  EXPECT_EQ(places, 1);
  EXPECT_EQ(GXTOPICTURE(0, "@n6.2b", &places), "");
  EXPECT_EQ(GXTOPICTURE(-0.5, "@n8", &places), "-0.5");
  // A positive value whose grouping does not fit is an overflow, never "#" marks.
  EXPECT_EQ(GXTOPICTURE(1234567, "@n8", &places), "![1234567]!");
  EXPECT_EQ(places, -1);
  // A value of 0 or below never overflows: shown as the picture shows it.
  EXPECT_EQ(GXTOPICTURE(-1234.5, "@n6.2", &places), "######");
  EXPECT_EQ(places, 2);
  EXPECT_EQ(GXTOPICTURE(-5, "@n1", &places), "#");
  EXPECT_EQ(places, 0);
  // Document numbers: twelve digits with leading zeros, blank for 0.
  EXPECT_EQ(GXTOPICTURE(205000012, "@n(012)b", &places), "000205000012");
  EXPECT_EQ(GXTOPICTURE(0, "@n(012)b", &places), "");
}

TEST(GxPictures, ToPictureMeasuresPlacesThroughTheSetting) {
  const FixedText<32> saved = um_glob.umMaxAutoPlaces;
  um_glob.umMaxAutoPlaces = "@n24.5";
  int32_t places = 0;
  EXPECT_EQ(GXTOPICTURE(2.12345, "@n12", &places), "2.12345");
  EXPECT_EQ(places, 5);
  um_glob.umMaxAutoPlaces = saved;
  EXPECT_EQ(GXTOPICTURE(2.12345, "@n12", &places), "2.123");
  EXPECT_EQ(places, 3);
}

TEST(GxPictures, FromPicture) {
  std::string units = "x";
  EXPECT_EQ(GXFROMPICTURE("(1,234.50)", "@n(12.2)", &units), -1234.5);
  EXPECT_EQ(units, "");
  EXPECT_EQ(GXFROMPICTURE("1,234.50-", "@n12.2-"), -1234.5);
  EXPECT_EQ(GXFROMPICTURE("-12", "@n-6"), -12);
  EXPECT_EQ(GXFROMPICTURE("12.5 kg", "@n10.2", &units), 12.5);
  EXPECT_EQ(units, "kg");
  EXPECT_EQ(GXFROMPICTURE("12.5 kg", "@n10.2~KG~", &units, false), 12.5);
  EXPECT_EQ(units, "");
  EXPECT_EQ(GXFROMPICTURE("12.5 kg", "@n10.2~KG~", &units, true), 12.5);
  EXPECT_EQ(units, "kg");
  EXPECT_EQ(GXFROMPICTURE("1.234,5", "@n10.`2"), 1234.5);
  // Period grouping reads back as the number shown.
  for (const char* picture : {"@n12.", "@n14..2", "@n~EUR~14.b"}) {
    SCOPED_TRACE(picture);
    EXPECT_EQ(GXFROMPICTURE(GXTOPICTURE(1234567, picture), picture), 1234567);
  }
  EXPECT_EQ(GXFROMPICTURE(GXTOPICTURE(1234567.5, "@n14..2"), "@n14..2"), 1234567.5);
  EXPECT_EQ(GXFROMPICTURE(GXTOPICTURE(12.5, "xyz"), ""), 12.5);
  EXPECT_EQ(GXFROMPICTURE("05/03/2007", "@d6"), 75307);
  EXPECT_EQ(GXFROMPICTURE("", "@n10.2"), 0);
}

TEST(GxPictures, NumberOf) {
  EXPECT_EQ(GXNUMBEROF("   12 pcs"), 12);
  EXPECT_EQ(GXNUMBEROF("abc"), 0);
  EXPECT_EQ(GXNUMBEROF(""), 0);
  EXPECT_EQ(GXNUMBEROF(" -3.5 "), -3.5);
  EXPECT_EQ(GXNUMBEROF("Qty: 4.25m"), 4.25);
}

}  // namespace
}  // namespace corvane
