// The users table on a real data set: names unique regardless of case, and a
// password set through its stored form never readable in clear, neither by
// field access nor in an export line, while the stored form still checks it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "modules/as/tables.h"
#include "modules/common/module.h"
#include "modules/gx/data/paths.h"
#include "modules/zf/zf.h"
#include "runtime/core/last_error.h"

namespace corvane {
namespace {

class Users : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string folder = (std::filesystem::temp_directory_path() / "corvane-asu-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    folder_ = folder;
    std::ofstream(folder_ + "/corvane.tcf").put('\0');
    ZFPUTNAME(kAsuFile, systemPath(folder_ + "/corvaneasu"));
    zfCreateThis(kAsuFile);
    ASSERT_EQ(errorCode(), 0);
    ZFOPENTHIS(kAsuFile, 0x42);
    ASSERT_EQ(errorCode(), 0);
  }
  void TearDown() override {
    ZFCLOSETHIS(kAsuFile);
    std::filesystem::remove_all(folder_);
  }

  static asu::Record& buffer() { return asLayer(kAsuFile).record<asu::Record>(); }
  static int32_t add(int32_t recNo, std::string_view user, std::string_view password) {
    zfClearRecordThis(kAsuFile, 0);
    buffer().RecNo = recNo;
    buffer().User = user;
    buffer().Password = ASPASSWORDENCODE(password);
    ZFADDTHIS(kAsuFile);
    return errorCode();
  }

  std::string folder_;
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
  const std::string image(reinterpret_cast<const char*>(&buffer()), sizeof(asu::Record));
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

}  // namespace
}  // namespace corvane
