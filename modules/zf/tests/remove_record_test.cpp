// The remove action worked through the headless driver: the super-user's
// purge-or-delete question with its two warnings, an ordinary user's
// confirmation, and a record another station deleted meanwhile.
#include <gtest/gtest.h>

#include <functional>

#include "modules/as/glob.h"
#include "modules/zf/tests/relations_data_set.h"
#include "modules/zt/zt.h"
#include "modules/zx/glob.h"
#include "runtime/ui/headless_driver.h"

namespace corvane::zf_test {
namespace {

class RemoveRecord : public RelationsDataSet {
 protected:
  void SetUp() override {
    RelationsDataSet::SetUp();
    zx_glob.ZXFRAMETHREAD = threadNumber();
    zx_glob.ZXFRAMERUNNING = 1;
    header(1, "Pinned");
    holder(kLines, 10, 1);
    holder(kPins, 30, 1);
    // The remove runs on a thread of the user's; these tables are its.
    for (int16_t file : kTables) ZFCLOSE(file);
  }
  void TearDown() override {
    as_glob = AsGlob{};
    zx_glob = ZxGlob{};
    RelationsDataSet::TearDown();
  }
  // Removes header RecNo on a thread named "Tester", pressing the buttons in
  // turn; the titles of the questions asked.
  std::vector<std::string> remove(const std::vector<std::string>& presses, int32_t& result, int32_t recNo = 1) {
    result = 1;
    const int thread = driver_.open([&] {
      ZTTHREADSETNAME(0, "Tester");
      ZFOPEN(kHeaders);
      result = ZFREMOVE(kHeaders, recNo);
      ZFCLOSE(kHeaders);
      ZTTHREADSETNAME(0, "");
    });
    for (const std::string& press : presses) EXPECT_TRUE(driver_.answer(press)) << press;
    joinThread(thread);
    std::vector<std::string> titles;
    texts_.clear();
    for (const auto& message : shown_.messages()) {
      titles.push_back(message.title);
      texts_.push_back(message.text);
    }
    shown_.reset();
    return titles;
  }

  HeadlessDriver driver_;
  std::vector<std::string> texts_;  // of the questions the last remove asked
};

TEST_F(RemoveRecord, TheSuperUserCanPurgeAfterTwoWarnings) {
  int32_t result = 0;
  // Yes to the warning's "cancel the purge?" cancels.
  EXPECT_EQ(remove({"&Yes", "&Yes"}, result), (std::vector<std::string>{"Purge/Remove Record", "Purge Record"}));
  EXPECT_EQ(result, kErrorUserInterrupt);
  EXPECT_TRUE(exists(kHeaders, 1));
  ASSERT_EQ(texts_.size(), 2u);
  EXPECT_EQ(texts_[0], "Purge/Remove:" + ZFDESCRIBE("15", 1, 0) +
                           "\n\nPress 'Yes' to PURGE the record and ALL references to it\nPress 'No' to do a normal "
                           "DELETE\nPress 'Cancel' to do nothing.");
  EXPECT_TRUE(texts_[1].starts_with("WARNING: You have chosen to PURGE the record!\n"));

  // Cancel at the first question does nothing either.
  remove({"&Cancel"}, result);
  EXPECT_EQ(result, kErrorUserInterrupt);

  // No, a normal delete: the pin refuses it.
  remove({"&No", "&Ok"}, result);
  EXPECT_EQ(result, kErrorRelationsExist);
  EXPECT_TRUE(exists(kHeaders, 1));

  // Yes, No, Yes purges the header with its line and pin.
  EXPECT_EQ(remove({"&Yes", "&No", "&Yes"}, result),
            (std::vector<std::string>{"Purge/Remove Record", "Purge Record", "Purge Record"}));
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(exists(kHeaders, 1));
  EXPECT_FALSE(exists(kLines, 10));
  EXPECT_FALSE(exists(kPins, 30));
}

TEST_F(RemoveRecord, AnOrdinaryUserConfirmsAPlainDelete) {
  as_glob.asUserGroups = 0;
  ASSERT_EQ(ZFOPEN(kHeaders), 0);
  ASSERT_EQ(ZFOPEN(kLines), 0);
  header(2, "Loose");
  holder(kLines, 20, 2);
  ZFCLOSE(kHeaders);
  ZFCLOSE(kLines);
  int32_t result = 0;
  EXPECT_EQ(remove({"&No"}, result, 2), (std::vector<std::string>{"Remove Record"}));
  EXPECT_EQ(result, kErrorUserInterrupt);
  EXPECT_TRUE(exists(kHeaders, 2));
  EXPECT_EQ(remove({"&Yes"}, result, 2), (std::vector<std::string>{"Remove Record"}));
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(exists(kHeaders, 2));
  EXPECT_FALSE(exists(kLines, 20));
  EXPECT_TRUE(exists(kHeaders, 1));
}

TEST_F(RemoveRecord, ARecordAnotherStationDeletedIsNotFound) {
  as_glob.asUserGroups = 0;
  ASSERT_EQ(ZFOPEN(kHeaders), 0);
  ZFPUTRECNO(kHeaders, 1);
  ZFGETTHIS(kHeaders, 1);
  zfDeleteThis(kHeaders);
  ASSERT_EQ(errorCode(), 0);
  zfCacheDrop(kHeaders);
  ZFCLOSE(kHeaders);
  int32_t result = 0;
  remove({"&Yes", "&Ok"}, result);  // the load reports the missing record
  EXPECT_EQ(result, kRecordNotFound);
  EXPECT_TRUE(exists(kLines, 10));
}

}  // namespace
}  // namespace corvane::zf_test
