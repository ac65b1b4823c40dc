// Password hashing: the stored form is a salted Argon2id hash that checks the
// password and never holds it in clear.
#include <gtest/gtest.h>
#include <sodium.h>

#include <string>

#include "modules/as/as.h"

namespace corvane {
namespace {

TEST(Password, StoredFormIsASaltedArgon2idHashThatChecksThePassword) {
  const std::string stored = ASPASSWORDENCODE("Secret9!");
  ASSERT_FALSE(stored.empty());
  EXPECT_LE(stored.size(), kPasswordStoredSize);
  EXPECT_EQ(stored.rfind("$argon2id$", 0), 0u);
  EXPECT_EQ(stored.find("Secret9!"), std::string::npos);
  EXPECT_EQ(crypto_pwhash_str_verify(stored.c_str(), "Secret9!", 8), 0);
  EXPECT_NE(crypto_pwhash_str_verify(stored.c_str(), "secret9!", 8), 0);
  // A fresh salt each time: the same password never gives the same text.
  EXPECT_NE(ASPASSWORDENCODE("Secret9!"), stored);
}

TEST(Password, VerifyTakesThePasswordAndTheStoredFormWithoutTrailingBlanks) {
  // Long passwords count to their last character (the old encoding dropped it).
  const std::string longer = "abcdefghijklmnopq";
  std::string stored = ASPASSWORDENCODE(longer + "   ");
  EXPECT_TRUE(ASPASSWORDVERIFY(longer, stored));
  EXPECT_FALSE(ASPASSWORDVERIFY("abcdefghijklmnopX", stored));
  EXPECT_FALSE(ASPASSWORDVERIFY("abcdefghijklmnop", stored));
  // As read back from a blank-padded 128-character field.
  stored.resize(kPasswordStoredSize, ' ');
  EXPECT_TRUE(ASPASSWORDVERIFY(longer, stored));

  const std::string empty = ASPASSWORDENCODE("");
  EXPECT_TRUE(ASPASSWORDVERIFY("  ", empty));
  EXPECT_FALSE(ASPASSWORDVERIFY("x", empty));
}

TEST(Password, BlankOrMalformedStoredFormsCheckNothing) {
  for (const char* stored : {"", "        ", "Secret9!", "$argon2id$v=19$m=1,t=1,p=1$garbage"}) {
    SCOPED_TRACE(stored);
    EXPECT_FALSE(ASPASSWORDVERIFY("", stored));
    EXPECT_FALSE(ASPASSWORDVERIFY("Secret9!", stored));
  }
}

}  // namespace
}  // namespace corvane
