// The picture engine against one table of cases: every picture the system uses,
// formatted and read back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "runtime/core/calendar.h"
#include "runtime/core/picture.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {

constexpr int32_t kMarch5th2007 = 75307;     // a Monday
constexpr int32_t kClock083005 = 3'060'501;  // 08:30:05.00

struct Case {
  const char* picture;
  double value;
  const char* shown;
  double readBack;  // the value the shown text deformats to
};

// clang-format off
const Case kCases[] = {
    // Numbers: width, sign, fill, grouping, places, currency, blank when zero.
    {"n010b", 1234, "0000001234", 1234},
    {"n010b", 0, "          ", 0},
    {"n010", 0, "0000000000", 0},
    {"n010", 1234567, "0001234567", 1234567},
    {"n3", 7, "  7", 7},
    {"n3", 1234, "###", 0},
    {"n3", -5, " -5", -5},
    {"n02", 3, "03", 3},
    {"n02b", 0, "  ", 0},
    {"n02b", 42, "42", 42},
    {"n03", 9, "009", 9},
    {"n04", 12, "0012", 12},
    {"n05", 123, "00123", 123},
    {"n06", 123, "000123", 123},
    {"n1", 5, "5", 5},
    {"n1", 0, "0", 0},
    {"n1b", 0, " ", 0},
    {"n1b", 2, "2", 2},
    {"n2", 99, "99", 99},
    {"n2", 100, "##", 0},
    {"n3b", 0, "   ", 0},
    {"n4", 123, " 123", 123},
    {"n4", 1234, "####", 0},  // grouped, 1234 needs five characters
    {"n5", 12345, "#####", 0},
    {"n5", 1234, "1,234", 1234},
    {"n6", 123456, "######", 0},
    {"n6", 12345, "12,345", 12345},
    {"n6b", 0, "      ", 0},
    {"n10", 1234567, " 1,234,567", 1234567},
    {"n10", -1234567, "-1,234,567", -1234567},
    {"n10b", 0, "          ", 0},
    {"n10b", 15, "        15", 15},
    {"n10.2", 1234.5, "  1,234.50", 1234.5},
    {"n10.2", 1.005, "      1.01", 1.01},
    {"n10.2", 2.675, "      2.68", 2.68},  // rounded as written, not as stored
    {"n10.2", 9.995, "     10.00", 10},
    {"n10.2", 0.125, "      0.13", 0.13},
    {"n10.2", 1.0049999, "      1.00", 1},
    {"n10.2", -0.001, "      0.00", 0},
    {"n14.6b", 0, "              ", 0},
    {"n14.6b", 3.25, "      3.250000", 3.25},
    {"n4.1", 2.25, " 2.3", 2.3},
    {"n4.1b", 0, "    ", 0},
    {"n4.1b", -1.5, "-1.5", -1.5},
    {"n-3", -12, "-12", -12},
    {"n-3", -123, "###", 0},
    {"n-4", 42, "  42", 42},
    {"n-4b", 0, "    ", 0},
    {"n-4b", -7, "  -7", -7},
    {"n-5", -1234, "#####", 0},
    {"n-5", -123, " -123", -123},
    {"n-6", -12345, "######", 0},
    {"n-6", -1234, "-1,234", -1234},
    {"n-6b", 0, "      ", 0},
    {"n-10b", -1234567, "-1,234,567", -1234567},
    {"n-12", -5, "          -5", -5},
    {"n-12b", 0, "            ", 0},
    {"n-13", 1234567890, "1,234,567,890", 1234567890},
    {"n-14", -1234567890, "-1,234,567,890", -1234567890},
    {"n-14b", 0, "              ", 0},
    {"n8.1~%~", 12.5, "   12.5%", 12.5},
    {"n8.1~%~", -12.5, "  -12.5%", -12.5},
    {"n7.2~%~", 17.5, " 17.50%", 17.5},
    {"n24.1~%~", 99.95, "                  100.0%", 100},
    {"n-24.1~%~", -3.5, "                   -3.5%", -3.5},
    {"@n24.3", 2.5, "                   2.500", 2.5},
    {"@n24.3", 1234567.125, "           1,234,567.125", 1234567.125},
    {"@n24.3", 1e14, " 100,000,000,000,000.000", 1e14},
    {"@n24.3", 0.0625, "                   0.063", 0.063},
    {"@n-011", -42, "-0000000042", -42},
    {"@n-011", 42, " 0000000042", 42},
    {"@n(012)b", 1234, "000000001234", 1234},  // zeros in the bracket places
    {"@n(012)b", 205000012, "000205000012", 205000012},
    {"@n(012)b", -1234, "(0000001234)", -1234},
    {"@n(012)b", 0, "            ", 0},
    {"@n(012)", 0, "000000000000", 0},
    {"@n(8.2)", 12.5, "  12.50 ", 12.5},
    {"@n6.2", -1234.5, "######", 0},
    {"@n12.", 1234567, "   1.234.567", 1234567},  // period grouping, no places
    {"@n14..2", 1234567.5, "  1.234.567.50", 1234567.5},
    {"@n12`2", 1234.5, "    1,234,50", 1234.5},
    {"@n(12.2)", -1234.5, "  (1,234.50)", -1234.5},
    {"@n12.2-", -1234.5, "   1,234.50-", -1234.5},
    {"@n12-.2", 1234567.5, "1-234-567.50", 1234567.5},
    {"@n12.`2", 1234.5, "    1.234,50", 1234.5},
    {"@n_8.2", 1234.5, " 1234.50", 1234.5},
    {"@n*8.2", 12.5, "***12.50", 12.5},
    {"@n*10.2", 1234.5, "**1,234.50", 1234.5},
    {"@n~EUR~(10.2)", -12.5, "EUR(12.50)", -12.5},
    {"@n~EUR~(12.2)", 12.5, "   EUR12.50 ", 12.5},
    {"@n$9.2", 12.5, "   $12.50", 12.5},
    {"@n6v2", 12.34, "  1234", 12.34},
    {"@n10.2@", 3, "      3.00", 3},  // closing "@" of templates and list formats
    {"@N10.2", 3, "      3.00", 3},   // the letter in either case
    // Dates: the day number of 5 March 2007, none (0), and blank for 0.
    {"d5", kMarch5th2007, "05/03/07", kMarch5th2007},
    {"d5", 0, "00/00/00", 0},
    {"d05", kMarch5th2007, "05/03/07", kMarch5th2007},
    {"d5b", kMarch5th2007, "05/03/07", kMarch5th2007},
    {"d5b", 0, "        ", 0},
    {"@d5b", kMarch5th2007, "05/03/07", kMarch5th2007},
    {"@d5b@", kMarch5th2007, "05/03/07", kMarch5th2007},
    {"d6", kMarch5th2007, "05/03/2007", kMarch5th2007},
    {"d6b", 0, "          ", 0},
    {"d6b", 4, "01/01/1801", 4},
    {"d7", kMarch5th2007, "05 Mar 07", kMarch5th2007},
    {"d11", kMarch5th2007, "070305", kMarch5th2007},
    {"d12", kMarch5th2007, "20070305", kMarch5th2007},
    {"d12", 4, "18010101", 4},
    // Clocks: midnight is 1, the end of the day 8,640,001, no clock 0.
    {"t4", kClock083005, "08:30:05", kClock083005},
    {"t4", 1, "00:00:00", 1},
    {"t4", 8'640'000, "23:59:59", 8'639'901},
    {"t4", 8'640'001, "24:00:00", 8'640'001},
    {"t4b", 0, "        ", 0},
    {"t4b", kClock083005, "08:30:05", kClock083005},
    {"@t4b", 100, "00:00:00", 1},
    {"t1", kClock083005, "08:30", 3'060'001},
    {"t1b", 0, "     ", 0},
    {"t1b", 4'500'001, "12:30", 4'500'001},
    {"t2", kClock083005, "0830", 3'060'001},
    {"t2", 8'640'001, "2400", 8'640'001},
};
// clang-format on

TEST(Picture, FormatsAndReadsBackEveryPicture) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.picture) + " of " + std::to_string(c.value));
    const Picture picture = Picture::parse(c.picture);
    ASSERT_NE(picture.kind(), PictureKind::Invalid);
    EXPECT_EQ(picture.format(c.value), c.shown);
    EXPECT_EQ(static_cast<int>(picture.format(c.value).size()), picture.width());
    if (std::string(c.shown).find('#') == std::string::npos) {
      EXPECT_NEAR(picture.deformat(c.shown), c.readBack, 1e-9);
    }
  }
}

TEST(Picture, StringPicturesCutAndPadToTheirWidth) {
  EXPECT_EQ(formatPicture(std::string_view("abc"), "s1"), "a");
  EXPECT_EQ(formatPicture(std::string_view("abc"), "@s5"), "abc  ");
  EXPECT_EQ(formatPicture(std::string_view("abc"), "s255"), "abc" + std::string(252, ' '));
  EXPECT_EQ(formatPicture(std::string_view("\xC3\xA9t\xC3\xA9"), "s2"), "\xC3\xA9");  // never inside a character
  EXPECT_EQ(formatPicture(std::string_view("\xC3\xA9t\xC3\xA9"), "s1"), " ");
  EXPECT_EQ(formatPicture(12.5, "s6"), "12.5  ");
  const Picture s3 = Picture::parse("s3");
  EXPECT_EQ(s3.deformatText("abcdef"), "abc");
  EXPECT_EQ(s3.deformatText("a  "), "a");
}

TEST(Picture, ReadsDatesAsPeopleTypeThem) {
  const Picture d6 = Picture::parse("d6b");
  EXPECT_EQ(d6.deformat("5/3/2007"), kMarch5th2007);
  EXPECT_EQ(d6.deformat("05032007"), kMarch5th2007);
  EXPECT_EQ(d6.deformat("5.3.07"), kMarch5th2007);
  EXPECT_EQ(d6.deformat("  "), 0);
  EXPECT_EQ(d6.deformat("31/02/2007"), 0);  // no such day
  EXPECT_EQ(d6.deformat("00/00/00"), 0);
  EXPECT_EQ(d6.deformat("1/13/2007"), 0);
  EXPECT_EQ(Picture::parse("d7").deformat("5 march 2007"), kMarch5th2007);
  EXPECT_EQ(Picture::parse("d12").deformat("2007-03-05"), kMarch5th2007);
  EXPECT_EQ(Picture::parse("d5").deformat("02/04/07"), dateFromParts(2007, 4, 2));
}

TEST(Picture, ReadsClocksAsPeopleTypeThem) {
  const Picture t4 = Picture::parse("t4");
  EXPECT_EQ(t4.deformat("8:30"), 3'060'001);
  EXPECT_EQ(t4.deformat("0830"), 3'060'001);
  EXPECT_EQ(t4.deformat("24:00"), 8'640'001);
  EXPECT_EQ(t4.deformat("24:01"), 0);
  EXPECT_EQ(t4.deformat("12:60"), 0);
  EXPECT_EQ(t4.deformat("noon"), 0);
}

// Numbers too large for their part are refused, never wrapped round into a
// plausible day, month or minute.
TEST(Picture, RefusesTextsWithNumbersOutOfRange) {
  const std::string huge(400, '9');
  struct Case {
    const char* picture;
    std::string text;
  };
  for (const Case& c : std::vector<Case>{{"d6", "4294967297/01/2020"},
                                         {"d6", "01/4294967297/2020"},
                                         {"d6", "2147483648/1/2020"},
                                         {"d12", "2020/01/18446744073709551617"},
                                         {"t4", "10:4294967295"},
                                         {"t4", "4294967306:00"},
                                         {"t4", "10:00:4294967296"},
                                         {"n12.2", huge},
                                         {"xyz", huge}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(deformatPicture(c.text, c.picture), 0);
  }
  EXPECT_EQ(toNumber(huge), 0);
  EXPECT_EQ(clockFromParts(10, -1), 0);
  EXPECT_EQ(clockFromParts(0, 60), 0);
  EXPECT_EQ(clockFromParts(24, 0, 0, 1), 0);
}

TEST(Picture, UnknownPicturesShowPlainValues) {
  for (const char* text : {"", "@", "x12", "n", "nq5", "d99", "t3", "s0", "e12.4", "k##", "n999999999", "s5000"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Picture::parse(text).kind(), PictureKind::Invalid);
  }
  EXPECT_EQ(formatPicture(1234.5, "xyz"), "1234.5");
  EXPECT_EQ(deformatPicture("12.5", "xyz"), 12.5);
}

TEST(Picture, ParsesTheNumericGrammar) {
  NumericPicture p;
  ASSERT_TRUE(parseNumericPicture("~EUR~(08.2)b", p));
  EXPECT_EQ(p.currency, "EUR");
  EXPECT_EQ(p.currencyPosition, CurrencyPosition::Leading);
  EXPECT_EQ(p.sign, NumericSign::Brackets);
  EXPECT_EQ(p.fill, NumericFill::Zero);
  EXPECT_EQ(p.width, 8);
  EXPECT_EQ(p.places, 2);
  EXPECT_TRUE(p.blankWhenZero);
  ASSERT_TRUE(parseNumericPicture("12-.2", p));
  EXPECT_EQ(p.grouping, NumericGrouping::Hyphen);
  EXPECT_EQ(p.sign, NumericSign::None);
  ASSERT_TRUE(parseNumericPicture("12.2-", p));
  EXPECT_EQ(p.sign, NumericSign::Trailing);
  EXPECT_FALSE(parseNumericPicture("12.2q", p));
}

}  // namespace
}  // namespace corvane
