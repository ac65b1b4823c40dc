// The display texts of a type keyed by a table are formatted afresh once a
// record of that table is put or deleted through the file system.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "modules/zf/tests/lsn_data_set.h"
#include "modules/zv/zv.h"

#define tcs_FIELDS(F)        \
  F(RecNo, LONG, 0)          \
  F(WriteDope, BYTES<12>, 0) \
  F(WriteSite, BYTE, 0)      \
  F(Name, STRING<20>, kTypeStr)
#define tcs_MEMOS(M)
#define tcs_KEYS(K) K(RecNoKey, "RecNo", 3, kKeyCaseBlind)
CORVANE_TABLE(tcs)

namespace corvane::zf_test {
namespace {

constexpr int16_t kCustomers = 15;  // csh, which keys the customer types
constexpr TableInfo kCsh{"csh", kCustomers, "cs", "Customers", tcs::layout, {}};

TableLayer& customerLayer() {
  static TableLayer layer{kCsh, {.recNoComponent = -2, .writeMark = true}};
  return layer;
}

// In cs's place: the customers' table, whose display texts are the names the
// test gives (as an owner that reads them elsewhere would show them).
class CustomerTables : public TableOwner {
 public:
  CustomerTables() : TableOwner("cs", layers_), substitute_(moduleIndex("cs"), *this) {}
  std::map<int32_t, std::string> names;
  uint8_t GETINFO(int16_t type, ValueRef value, std::string* text, std::string* info) override {
    if (type != kTypeCustomer) return TableOwner::GETINFO(type, value, text, info);
    if (text) *text = names[static_cast<int32_t>(value.real())];
    if (info) info->clear();
    return true;
  }

 private:
  TableLayer* const layers_[1] = {&customerLayer()};
  ModuleSubstitute substitute_;
};

class FormatFlush : public LsnDataSet {
 protected:
  void SetUp() override {
    LsnDataSet::SetUp();
    ZFPUTNAME(kCustomers, systemPath(folder_ + "/corvanecsh") + "\\!csh");
    ZFREMEMBERPATH(kCustomers);
    zfCreateThis(kCustomers);
    ASSERT_EQ(errorCode(), 0);
    ASSERT_EQ(ZFOPEN(kCustomers), 0);
    ZVUNFORMAT(0, 0);
  }
  void TearDown() override {
    ZFCLOSE(kCustomers);
    ZVUNFORMAT(0, 0);
    LsnDataSet::TearDown();
  }
  static std::string format(int32_t recNo) {
    std::string text;
    ZVFORMAT(kTypeCustomer, recNo, text, 1);
    return std::string(clip(text));
  }
  static tcs::Record& customer() { return customerLayer().record<tcs::Record>(); }
  CustomerTables owner_;
};

TEST_F(FormatFlush, APutAndADeleteFlushTheTypesKeyedByTheTable) {
  ZFCLEARRECORD(kCustomers);
  customer().Name = "Acme";
  ASSERT_EQ(ZFADD(kCustomers, 12), 0);
  owner_.names[12] = "Acme";
  EXPECT_EQ(format(12), "Acme");
  owner_.names[12] = "Acme Engineering";
  EXPECT_EQ(format(12), "Acme");  // from the cache
  ASSERT_EQ(ZFLOAD(kCustomers, 12, 0, 0), 0);
  customer().Name = "Acme Engineering";
  ASSERT_EQ(ZFPUT(kCustomers, 12), 0);
  EXPECT_EQ(format(12), "Acme Engineering");
  // An add leaves the cache alone; a delete flushes it.
  owner_.names[12] = "Acme Ltd";
  ZFCLEARRECORD(kCustomers);
  ASSERT_EQ(ZFADD(kCustomers, 13), 0);
  EXPECT_EQ(format(12), "Acme Engineering");
  ASSERT_EQ(ZFLOAD(kCustomers, 13, 0, 0), 0);
  zfDeleteThis(kCustomers);
  ASSERT_EQ(errorCode(), 0);
  EXPECT_EQ(format(12), "Acme Ltd");
}

}  // namespace
}  // namespace corvane::zf_test
