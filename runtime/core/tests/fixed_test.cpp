// The two fixed-size field types.
#include <gtest/gtest.h>

#include "runtime/core/fixed.h"

namespace corvane {
namespace {

TEST(FixedText, PadsWithBlanksAndNeverCutsACharacter) {
  FixedText<4> text("ab");
  EXPECT_EQ(text.view(), "ab  ");
  EXPECT_EQ(text.text(), "ab");
  text = "abc\xC3\xA9";  // "abcé": the é would need bytes 4 and 5
  EXPECT_EQ(text.view(), "abc ");
  text = "\xE2\x82\xAC!";  // "€!" fits exactly
  EXPECT_EQ(text.text(), "\xE2\x82\xAC!");
}

TEST(FixedText, ComparesWithoutTrailingBlanks) {
  EXPECT_EQ(FixedText<8>("ab"), FixedText<8>("ab  "));
  EXPECT_TRUE(FixedText<8>("ab") == "ab   ");
  EXPECT_LT(FixedText<8>("ab"), FixedText<8>("ab!"));
  EXPECT_FALSE(FixedText<8>(" ab") == "ab");
}

TEST(FixedBytes, KeepsEveryByteAsGiven) {
  const std::byte data[] = {std::byte{0x20}, std::byte{0}, std::byte{0xFF}};
  FixedBytes<4> bytes;
  bytes.assign(data);
  EXPECT_EQ(bytes.bytes[0], std::byte{0x20});
  EXPECT_EQ(bytes.bytes[2], std::byte{0xFF});
  EXPECT_EQ(bytes.bytes[3], std::byte{0});
  EXPECT_FALSE(bytes.zero());
  FixedBytes<4> other = bytes;
  EXPECT_EQ(other, bytes);
  other.bytes[0] = std::byte{0};
  EXPECT_NE(other, bytes);
}

}  // namespace
}  // namespace corvane
