// Sounds-like keys and word wrapping.
#include <gtest/gtest.h>

#include <string>

#include "modules/gx/gx.h"

namespace corvane {
namespace {

std::string key(std::string_view code) { return std::string(code) + std::string(32 - code.size(), ' '); }

TEST(GxSoundsLike, Keys) {
  EXPECT_EQ(GXSOUNDSLIKE("Smith"), key("2571"));
  EXPECT_EQ(GXSOUNDSLIKE("Smythe"), key("2571"));
  EXPECT_EQ(GXSOUNDSLIKE("John Smith"), key("2571275"));
  EXPECT_EQ(GXSOUNDSLIKE("Smith, John"), key("2571275"));
  EXPECT_EQ(GXSOUNDSLIKE("The Smith Company"), key("25712751"));
  EXPECT_EQ(GXSOUNDSLIKE("Unit 10"), key("7573A"));
  EXPECT_EQ(GXSOUNDSLIKE("Unit10"), key("7573A"));
  EXPECT_EQ(GXSOUNDSLIKE("Philip"), key("1747"));
  EXPECT_EQ(GXSOUNDSLIKE("Fe Smith"), key("172571"));  // a word FE of the text is kept
  EXPECT_EQ(GXSOUNDSLIKE(""), key(""));
  EXPECT_EQ(GXSOUNDSLIKE("The, And"), key(""));
  // Nine words of four code characters each: the ninth in code order is not used.
  EXPECT_EQ(GXSOUNDSLIKE("Dmrb Bcdl Cdlm Dlmr Lmrb Mrbc Rbcd Bdlm Cdmr"), "12341345234523563456356145615612");
}

TEST(GxWordWrap, FixedWidthLines) {
  EXPECT_EQ(GXWORDWRAP("ab cd ef", 4), "ab  cd  ef");
  EXPECT_EQ(GXWORDWRAP(std::string(25, 'x'), 10), std::string(25, 'x'));
  EXPECT_EQ(GXWORDWRAP("abc, def", 5), "abc, def");
  EXPECT_EQ(GXWORDWRAP("ab\ncd", 10), "ab        cd");
  EXPECT_EQ(GXWORDWRAP("", 10), "");
  EXPECT_EQ(GXWORDWRAP("abc", 0), "");
}

TEST(GxWordWrap, LineBreakLines) {
  EXPECT_EQ(GXWORDWRAP("ab cd ef", -4), "ab \r\ncd \r\nef");
  EXPECT_EQ(GXWORDWRAP("ab\r\ncd", -10), "ab\r\ncd");
}

TEST(GxWordWrap, TextThatDoesNotFitIsMarked) {
  const std::string out = GXWORDWRAP(std::string(5000, 'x'), 10);
  ASSERT_EQ(out.size(), 4095u);
  EXPECT_EQ(out.substr(4081), "\r\n**TEXTLOST**");
  EXPECT_EQ(out.substr(0, 4081), std::string(4081, 'x'));
  std::string words;
  for (int k = 0; k < 1000; ++k) words += "word ";
  EXPECT_EQ(GXWORDWRAP(words, -7).substr(4081), "\r\n**TEXTLOST**");
}

TEST(GxWordWrap, WrapsAt) {
  EXPECT_EQ(GXWRAPSAT("Unit 4, Mill Lane", 10, 0), 8);
  EXPECT_EQ(GXWRAPSAT("12345678", 32, 1), 33);
  EXPECT_EQ(GXWRAPSAT("Unit 4\nMill Lane", 20, 1), 7);  // the text before the line feed fits
  EXPECT_EQ(GXWRAPSAT("Unit 4, Mill Lane, Town", 10, 2), 19);
  EXPECT_EQ(GXWRAPSAT(std::string(3000, 'x'), 10, 500), 11);  // too long to lay out
}

}  // namespace
}  // namespace corvane
