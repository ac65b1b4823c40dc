// Reading and assigning a caller's variable through a value reference.
#include <gtest/gtest.h>

#include <string>

#include "runtime/core/value_ref.h"

namespace corvane {
namespace {

#pragma pack(push, 1)
struct Pair {
  static constexpr bool kGroup = true;
  int16_t type;
  int32_t recNo;
};
#pragma pack(pop)

TEST(ValueRef, AssignmentsConvertToTheVariablesKind) {
  int32_t whole = 0;
  ValueRef(whole).setReal(-2.5);
  EXPECT_EQ(whole, -3);  // half away from zero
  ValueRef(whole).setText(" 42 ");
  EXPECT_EQ(whole, 42);
  uint8_t byte = 0;
  ValueRef(byte).setInteger(-1);
  EXPECT_EQ(byte, 255);  // the low-order byte
  double real = 0;
  ValueRef(real).setText("2.25");
  EXPECT_EQ(real, 2.25);

  FixedText<6> text("abcdef");
  ValueRef(text).setInteger(12);
  EXPECT_EQ(text.view(), "12    ");  // a number becomes its decimal text
  ValueRef(text).setText("longer than six");
  EXPECT_EQ(text.view(), "longer");
  std::string string = "old";
  ValueRef(string).setText("new   ");
  EXPECT_EQ(string, "new");

  Pair pair{};
  ValueRef(pair).setText(std::string("\x0D\x00\xD2\x04", 4));  // overlays from the first byte
  EXPECT_EQ(pair.type, 13);
  EXPECT_EQ(pair.recNo, 0x202004D2);  // blanks behind a shorter text
  EXPECT_EQ(ValueRef(pair).size(), 6u);
  EXPECT_EQ(ValueRef(pair).storage(), std::string("\x0D\x00\xD2\x04  ", 6));
}

TEST(ValueRef, ReadsAndReadOnlyReferences) {
  EXPECT_EQ(ValueRef(int16_t{-7}).real(), -7);
  EXPECT_EQ(ValueRef(-7).text(), "-7");
  EXPECT_EQ(ValueRef(2.5).text(), "2.5");
  EXPECT_EQ(ValueRef(" 12.5 ").real(), 12.5);
  EXPECT_EQ(ValueRef("ab  ").text(), "ab  ");  // a text with its trailing blanks
  EXPECT_TRUE(ValueRef(uint8_t{1}).isNumber());
  EXPECT_FALSE(ValueRef().given());

  const int32_t constant = 5;
  ValueRef(constant).setInteger(9);
  EXPECT_EQ(constant, 5);
  const std::string bytes(4, '\0');
  ValueRef::bytes(bytes).setText("xxxx");
  EXPECT_EQ(bytes, std::string(4, '\0'));
  ValueRef().setText("nowhere");  // an argument left out takes nothing
}

}  // namespace
}  // namespace corvane
