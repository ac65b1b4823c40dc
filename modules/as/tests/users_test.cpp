// The users table on a real data set: names unique regardless of case, a new
// name when one is taken, and a password set through its stored form never
// readable in clear, neither by field access nor in an export line or record
// image, while the stored form still checks it; an import sets a user's groups
// only for a user who may edit them.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "modules/as/as.h"
#include "modules/as/tests/data_set.h"
#include "modules/common/module.h"

namespace corvane::as_test {
namespace {

class Users : public AsDataSet {
 protected:
  void SetUp() override { open({kAsuFile}); }

  static asu::Record& buffer() { return asLayer(kAsuFile).record<asu::Record>(); }
  static int32_t add(int32_t recNo, std::string_view user, std::string_view password) {
    zfClearRecordThis(kAsuFile, 0);
    buffer().RecNo = recNo;
    buffer().User = user;
    buffer().Password = ASPASSWORDENCODE(password);
    return addThis(kAsuFile);
  }
};

TEST_F(Users, NamesThatDifferOnlyInCaseCannotBothExist) {
  ASSERT_EQ(add(1, "Manager", "one"), 0);
  EXPECT_NE(add(2, "MANAGER", "two"), 0);
  EXPECT_EQ(add(3, "Manager2", "two"), 0);
}

TEST_F(Users, APasswordIsStoredAndExportedOnlyInItsHashedForm) {
  const std::string clear = "Secret9!";
  ASSERT_EQ(add(1, "Manager", clear), 0);
  zfClearRecordThis(kAsuFile, 0);
  buffer().RecNo = 1;
  ZFGETTHIS(kAsuFile, asu::RecNoKey);
  ASSERT_EQ(errorCode(), 0);

  Module& as = *ownerOf(kAsuFile);
  const std::string field = as.DRGETFILEFIELD(kAsuFile, as.GXFIELDNUMBER(kAsuFile, "Password"));
  EXPECT_EQ(field.size(), kPasswordStoredSize);
  EXPECT_EQ(field.find(clear), std::string::npos);
  EXPECT_TRUE(ASPASSWORDVERIFY(clear, field));

  const int16_t fields[] = {2, 6};
  const int16_t types[] = {0, 0};
  std::string line(400, ' ');
  const TranslateRequest request{.fields = fields, .count = 2, .types = types, .control = ",\"\""};
  ASSERT_EQ(as.GXTRANSLATE(4, kAsuFile, line, request), 0);
  EXPECT_EQ(line.find(clear), std::string::npos);
  const std::string stored(buffer().Password.clipped());
  EXPECT_NE(line.find(stored), std::string::npos) << line;

  // The record image holds the same stored form, so a user moved to another
  // site keeps his password.
  std::string part;
  std::string image;
  ASSERT_TRUE(as.TRGETNEXTPART(kAsuFile, part, image));
  EXPECT_EQ(part, "Record");
  EXPECT_EQ(image.find(clear), std::string::npos);
  EXPECT_NE(image.find(stored), std::string::npos);
}

TEST_F(Users, AClearThatKeepsKeysKeepsTheKeyFieldsButNotTheCostingLinkOrPassword) {
  ASSERT_EQ(add(4, "Worker", "pw"), 0);
  buffer().JoinDate = 80000;
  buffer().CostAsResource = 12;
  buffer().Name = "Full Name";
  zfClearRecordThis(kAsuFile, 1);
  EXPECT_EQ(static_cast<int32_t>(buffer().RecNo), 4);
  EXPECT_EQ(buffer().User.clipped(), "Worker");
  EXPECT_EQ(static_cast<int32_t>(buffer().JoinDate), 80000);
  EXPECT_EQ(static_cast<int32_t>(buffer().CostAsResource), 0);
  EXPECT_EQ(buffer().Password.clipped(), "");
  EXPECT_EQ(buffer().Name.clipped(), "");
}

TEST_F(Users, ATakenNameBecomesTheNextNewName) {
  ASSERT_EQ(add(1, "Fred", "pw"), 0);
  Module& as = *ownerOf(kAsuFile);
  zfClearRecordThis(kAsuFile, 0);
  buffer().User = "Jill";
  as.ZFFILEDO(kAsuFile, kOpMakeRecord, 0);
  EXPECT_EQ(buffer().User.clipped(), "Jill");  // free: unchanged
  buffer().User = "FRED";
  as.ZFFILEDO(kAsuFile, kOpMakeRecord, 0);
  EXPECT_EQ(buffer().User.clipped(), "NEW:0001");
  ASSERT_EQ(add(2, "NEW:0004", "pw"), 0);
  ASSERT_EQ(add(3, "Zed", "pw"), 0);
  buffer().RecNo = 4;
  buffer().User = "fred";
  as.ZFFILEDO(kAsuFile, kOpMakeRecord, 0);
  EXPECT_EQ(buffer().User.clipped(), "NEW:0005");
  EXPECT_EQ(addThis(kAsuFile), 0);

  // A record image of a taken name gets the attempt's letter at its end.
  zfClearRecordThis(kAsuFile, 0);
  buffer().User = "Fred";
  ASSERT_TRUE(as.TRMAKEUNIQUE(kAsuFile, 1));
  EXPECT_EQ(buffer().User.view(), "Fred" + std::string(27, ' ') + "B");
  buffer().User = "Nobody";
  EXPECT_FALSE(as.TRMAKEUNIQUE(kAsuFile, 0));
  EXPECT_EQ(buffer().User.clipped(), "Nobody");
}

// An import line of a user's password and groups (fields 6 and 9).
class ImportedUser {
 public:
  explicit ImportedUser(std::string line) : line_(std::move(line)) {
    const std::size_t comma = line_.rfind(',');  // the stored form holds commas too
    start_[5] = 1;
    end_[5] = static_cast<int32_t>(comma);
    start_[8] = static_cast<int32_t>(comma + 2);
    end_[8] = static_cast<int32_t>(line_.size());
    quote_.fill(' ');
    quote_[5] = '"';
  }
  int32_t import() {
    const TranslateRequest request{.startOffsets = start_, .endOffsets = end_, .fieldQuotes = quote_};
    return ownerOf(kAsuFile)->GXTRANSLATE(2, kAsuFile, line_, request);
  }

 private:
  static constexpr std::size_t kFields = 22;
  std::string line_;
  std::array<int32_t, kFields> start_{};
  std::array<int32_t, kFields> end_{};
  std::array<uint8_t, kFields> quote_{};
};

TEST_F(Users, AnImportSetsGroupsOnlyForAUserWhoMayEditThem) {
  ASSERT_EQ(add(1, "Manager", "Secret9!"), 0);
  const std::string stored(buffer().Password.clipped());
  const std::string line = "\"" + stored + "\",5";
  struct Case {
    FieldRightsFn rights;
    int32_t groups;
  };
  const Case cases[] = {
      {nullptr, 5},
      {[](std::string_view field, bool edit) { return !(edit && field == "asu:Groups"); }, 8},
  };
  for (const Case& c : cases) {
    asSetFieldRightsForTests(c.rights);
    zfClearRecordThis(kAsuFile, 0);
    buffer().Groups = 8;
    EXPECT_EQ(ImportedUser(line).import(), 0);
    EXPECT_EQ(static_cast<int32_t>(buffer().Groups), c.groups);
    // The stored form travels unchanged, so the password still checks.
    EXPECT_TRUE(ASPASSWORDVERIFY("Secret9!", buffer().Password.clipped()));
  }
  asSetFieldRightsForTests(nullptr);
}

}  // namespace
}  // namespace corvane::as_test
