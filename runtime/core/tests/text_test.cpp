// Fixed-length fields and the text operations.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "runtime/core/fixed_text.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {

TEST(FixedText, HoldsPaddedTextNeverCutInsideACharacter) {
  FixedText<5> name = "ab";
  EXPECT_EQ(name.view(), "ab   ");
  EXPECT_EQ(name.clipped(), "ab");
  name = "abcdefgh";
  EXPECT_EQ(name.view(), "abcde");
  name = "abcd\xC3\xA9";  // "é" takes two bytes and does not fit
  EXPECT_EQ(name.view(), "abcd ");
  name = "a\xE2\x82\xAC!";  // "a€!" fits exactly
  EXPECT_EQ(name.clipped(), "a\xE2\x82\xAC!");
  // Comparisons ignore trailing blanks, whatever the declared lengths, but not leading ones.
  name = "abcd";
  const FixedText<8> longer = "abcd";
  EXPECT_TRUE(name == longer);
  EXPECT_TRUE(name == "abcd  ");
  EXPECT_FALSE(FixedText<8>(" ab") == "ab");
  EXPECT_TRUE(FixedText<4>("abc") < FixedText<9>("abd"));
  EXPECT_TRUE(FixedText<8>("ab") < FixedText<8>("ab!"));
  // A new field is all blanks, so a value-initialised record is a cleared one.
  EXPECT_EQ(FixedText<3>{}.view(), "   ");
  static_assert(std::is_standard_layout_v<FixedText<3>> && sizeof(FixedText<3>) == 3);
}

TEST(FixedBytes, KeepsEveryByte) {
  FixedBytes<4> mark(std::string_view("a \0\xFF", 4));
  EXPECT_EQ(mark.view(), std::string_view("a \0\xFF", 4));
  FixedBytes<4> other(std::string_view("a", 1));
  EXPECT_EQ(other.view(), std::string_view("a\0\0\0", 4));
  EXPECT_FALSE(mark == other);  // trailing bytes count
  EXPECT_FALSE(mark.zero());
  EXPECT_TRUE(FixedBytes<4>{}.zero());
  FixedBytes<4> copy = mark;
  EXPECT_EQ(copy, mark);
  copy.span()[3] = '\0';
  EXPECT_NE(copy, mark);
  static_assert(std::is_standard_layout_v<FixedBytes<12>> && sizeof(FixedBytes<12>) == 12);
}

TEST(Text, ClipsSubStringsAndSearches) {
  EXPECT_EQ(clip("ab  "), "ab");
  EXPECT_EQ(trim("  ab  "), "ab");
  EXPECT_EQ(sub("abcdef", 2, 3), "bcd");
  EXPECT_EQ(sub("abc", 3, 5), "c");
  EXPECT_EQ(sub("abc", 0, 2), "a");
  EXPECT_EQ(instring("cd", "abcdcd"), 3u);
  EXPECT_EQ(instring("cd", "abcdcd", 4), 5u);
  EXPECT_EQ(instring("x", "abc"), 0u);
  EXPECT_EQ(instring("", "abc"), 0u);
}

TEST(Text, CaseAndAlignment) {
  EXPECT_EQ(upper("ab\xC3\xA9z"), "AB\xC3\xA9Z");  // bytes beyond ASCII pass unchanged
  EXPECT_EQ(lower("AbC"), "abc");
  EXPECT_TRUE(equalsFolded("Corvane", "CORVANE"));
  EXPECT_EQ(all("ab", 5), "ababa");
  EXPECT_EQ(left("  ab", 5), "ab   ");
  EXPECT_EQ(right("ab  ", 5), "   ab");
  EXPECT_EQ(center("ab", 6), "  ab  ");
  EXPECT_EQ(padTo("abc", 2), "ab");
}

TEST(Text, NumbersInText) {
  EXPECT_TRUE(isNumeric(" -12.5 "));
  EXPECT_TRUE(isNumeric("7"));
  EXPECT_FALSE(isNumeric("1-2"));
  EXPECT_FALSE(isNumeric("12 pcs"));
  EXPECT_FALSE(isNumeric("."));
  EXPECT_FALSE(isNumeric(""));
  EXPECT_EQ(toNumber(" 12.5kg"), 12.5);
  EXPECT_EQ(toNumber("abc"), 0);
  EXPECT_EQ(numberToText(1234.5), "1234.5");
  EXPECT_EQ(numberToText(0.1 + 0.2), "0.3");
  EXPECT_EQ(numberToText(-7), "-7");
  EXPECT_EQ(numberToText(1e15), "1000000000000000");
}

}  // namespace
}  // namespace corvane
