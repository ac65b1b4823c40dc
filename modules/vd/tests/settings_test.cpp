// The settings catalogue and the setting values in the modules' global blocks.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "modules/as/as.h"
#include "modules/as/glob.h"
#include "modules/common/module.h"
#include "modules/common/module_list.h"
#include "modules/cs/cs.h"
#include "modules/cs/glob.h"
#include "modules/gx/glob.h"
#include "modules/gx/gx.h"
#include "modules/mc/glob.h"
#include "modules/mc/mc.h"
#include "modules/so/glob.h"
#include "modules/so/so.h"
#include "modules/um/glob.h"
#include "modules/um/um.h"
#include "modules/vd/vd.h"
#include "modules/zd/glob.h"
#include "modules/zd/zd.h"
#include "modules/zf/glob.h"
#include "modules/zf/zf.h"
#include "modules/zt/glob.h"
#include "modules/zt/zt.h"
#include "modules/zx/glob.h"
#include "modules/zx/zx.h"

namespace corvane {
namespace {

// ---- The catalogue's own counts
struct ModuleCount {
  std::string_view id;
  int16_t index;
  int count;
  int16_t first;
};
constexpr ModuleCount kModuleCounts[] = {
    {"as", 1, 22, 1},     {"bm", 2, 12, 23},    {"cs", 3, 90, 35},    {"dr", 4, 28, 125},   {"en", 5, 31, 153},
    {"fr", 6, 14, 184},   {"gx", 7, 23, 198},   {"hl", 8, 2, 221},    {"js", 10, 77, 223},  {"kd", 11, 1, 300},
    {"mc", 13, 117, 301}, {"ms", 14, 27, 418},  {"nm", 15, 12, 445},  {"ol", 16, 25, 457},  {"op", 17, 15, 482},
    {"po", 18, 71, 497},  {"rs", 20, 18, 568},  {"sd", 21, 51, 586},  {"so", 22, 48, 637},  {"tr", 23, 14, 685},
    {"um", 24, 26, 699},  {"wo", 26, 40, 725},  {"xp", 27, 52, 765},  {"zd", 29, 2, 817},   {"zf", 30, 17, 819},
    {"zs", 31, 9, 836},   {"zt", 32, 13, 845},  {"zu", 33, 4, 858},   {"zv", 34, 10, 862},  {"zx", 35, 46, 872},
};

// Logical type: number of settings and storage (kind and bytes).
struct TypeCount {
  std::string_view name;
  int count;
  std::string_view storage;
};
constexpr TypeCount kTypeCounts[] = {
    {"Flag", 199, "BYTE"},       {"FlagAsk", 3, "BYTE"},     {"Acntre", 1, "BYTE"},       {"StkCert", 1, "BYTE"},
    {"Days", 82, "SHORT"},       {"Int", 76, "LONG"},        {"Layout", 61, "LONG"},      {"Kode", 54, "LONG"},
    {"MsgNo", 37, "LONG"},       {"Process", 24, "LONG"},    {"Template", 22, "LONG"},    {"Clock", 12, "LONG"},
    {"Unit", 10, "LONG"},        {"TimeUnit", 8, "LONG"},    {"Colour", 7, "LONG"},       {"VatCode", 5, "LONG"},
    {"PQueue", 4, "LONG"},       {"Profile", 4, "LONG"},     {"Carriage", 3, "LONG"},     {"Currency", 3, "LONG"},
    {"CusCon", 3, "LONG"},       {"SSmask", 3, "LONG"},      {"Contact", 2, "LONG"},      {"ResTyp", 2, "LONG"},
    {"SupCon", 2, "LONG"},       {"Terms", 2, "LONG"},       {"CusPart", 1, "LONG"},      {"Date", 1, "LONG"},
    {"Inspect", 1, "LONG"},      {"MatGroup", 1, "LONG"},    {"Material", 1, "LONG"},     {"MenuNo", 1, "LONG"},
    {"ResGroup", 1, "LONG"},     {"SupPart", 1, "LONG"},     {"UserNo", 1, "LONG"},       {"Worker", 1, "LONG"},
    {"Real", 10, "REAL"},        {"Percent", 8, "REAL"},     {"FileNam", 1, "STRING(3)"}, {"SSet", 69, "STRING(8)"},
    {"TypeNam", 2, "STRING(8)"}, {"Money", 15, "MEASURE"},   {"Measure", 2, "MEASURE"},   {"Time", 2, "MEASURE"},
    {"FuncNam", 71, "STRING(32)"}, {"Font", 6, "STRING(32)"}, {"Picture", 3, "STRING(32)"}, {"MSet", 5, "STRING(64)"},
    {"Str", 58, "STRING(256)"},  {"PathNam", 16, "STRING(256)"}, {"Image", 4, "STRING(256)"}, {"Address", 2, "STRING(256)"},
    {"DirNam", 1, "STRING(256)"}, {"Printer", 1, "STRING(256)"}, {"QtyFmt", 1, "STRING(256)"},
};

const std::map<std::string_view, int> kCodeCounts = {
    {"s2s", 265}, {"s1c", 164}, {"s2c", 160}, {"s1n", 64}, {"us1c", 55}, {"s2n", 40}, {"s2p", 31},
    {"us1s", 26}, {"cs1c", 23}, {"us0s", 12}, {"cs1n", 11}, {"us2s", 11}, {"c0c", 7},  {"s1s", 7},
    {"cs2c", 6},  {"u0c", 5},   {"u2s", 5},   {"u1c", 4},   {"us0c", 4},  {"us2c", 4}, {"c1c", 3},
    {"cs0n", 3},  {"u2c", 3},   {"w0s", 2},   {"S1s", 1},   {"a0a", 1}};

const TypeCount& typeOf(const SettingRow& row) {
  for (const TypeCount& type : kTypeCounts)
    if (type.name == vdSettingTypeName(row.logicalType)) return type;
  throw std::logic_error("a setting of a type outside the catalogue's 55");
}

TEST(SettingsCatalogue, ModulesOwnTheirNumberRangesAndFieldIndexes) {
  EXPECT_EQ(vdSettingRow(0), nullptr);
  EXPECT_EQ(vdSettingRow(918), nullptr);
  int total = 0;
  for (const ModuleCount& module : kModuleCounts) {
    SCOPED_TRACE(module.id);
    total += module.count;
    for (int i = 0; i < module.count; ++i) {
      const SettingRow* row = vdSettingRow(static_cast<int16_t>(module.first + i));
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(row->moduleIndex, module.index);
      EXPECT_EQ(row->fieldIndex, i + 1);
      EXPECT_EQ(row->name.substr(0, 2), module.id);
    }
  }
  EXPECT_EQ(total, kSettingCount);
  EXPECT_EQ(vdSettingRow(1)->name, "asActiveTicks");
  EXPECT_EQ(vdSettingRow(917)->name, "zxUserInterfaceLevel");
}

TEST(SettingsCatalogue, NamesRunInCharacterCodeOrderAndDifferBeyondCase) {
  std::set<std::string> folded;
  for (int16_t n = 1; n <= kSettingCount; ++n) {
    const std::string_view name = vdSettingRow(n)->name;
    if (n > 1) {
      EXPECT_LT(vdSettingRow(static_cast<int16_t>(n - 1))->name, name);
    }
    EXPECT_LE(name.size(), 29u);
    std::string upper(name);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(folded.insert(upper).second) << name;
  }
  EXPECT_LT(VDNUMBER("csPODepartment"), VDNUMBER("csPackageLayout"));
  EXPECT_LT(VDNUMBER("zxDisableGoAnyWhere"), VDNUMBER("zxDisabledFont"));
}

// Rows still to be completed keep a type chosen to fit; the settled rows must
// never exceed the catalogue's counts, and once every row is settled they meet them.
TEST(SettingsCatalogue, SettledRowsKeepTheCountsPerTypeCodeAndStorage) {
  std::map<std::string_view, int> types, codes, storages, wantedStorages;
  int settled = 0;
  for (const TypeCount& type : kTypeCounts) wantedStorages[type.storage] += type.count;
  for (int16_t n = 1; n <= kSettingCount; ++n) {
    const SettingRow& row = *vdSettingRow(n);
    const TypeCount& type = typeOf(row);
    if (!row.code.empty()) ++codes[row.code];
    if (row.fill != SettingFill::Given) continue;
    ++settled;
    ++types[type.name];
    ++storages[type.storage];
  }
  for (const TypeCount& type : kTypeCounts) EXPECT_LE(types[type.name], type.count) << type.name;
  for (const auto& [code, count] : codes) {
    ASSERT_TRUE(kCodeCounts.contains(code)) << code;
    EXPECT_LE(count, kCodeCounts.at(code)) << code;
  }
  for (const auto& [storage, count] : storages) EXPECT_LE(count, wantedStorages[storage]) << storage;
  if (settled == kSettingCount) {
    for (const TypeCount& type : kTypeCounts) EXPECT_EQ(types[type.name], type.count) << type.name;
    for (const auto& [code, count] : kCodeCounts) EXPECT_EQ(codes[code], count) << code;
  }
  RecordProperty("settled", settled);
}

TEST(SettingsCatalogue, LookupsByName) {
  struct Case {
    std::string_view name;
    int16_t number;
  };
  const Case cases[] = {{"asActiveTicks", 1},        {"ASACTIVETICKS   ", 1}, {"asactiveticks", 1},
                        {" asActiveTicks", 0},       {"asActive", 0},       {"", 0},
                        {"zxUserInterfaceLevel", 917}, {"noSuchSetting", 0}, {"zfBackupDays", 820}};
  for (const Case& c : cases) EXPECT_EQ(VDNUMBER(c.name), c.number) << "'" << c.name << "'";
  EXPECT_EQ(VDTYPENAME("mcLongLeadTime"), "Days");
  EXPECT_EQ(VDTYPENAME("noSuchSetting"), "");
  EXPECT_EQ(VDGETBOOTSYMBOLS("asActiveTicks"), "900" + std::string(29, ' '));
  EXPECT_EQ(VDGETBOOTSYMBOLS("olSampleGenerator"), std::string(32, ' '));
  EXPECT_EQ(VDGETBOOTSYMBOLS("gxExportQuotes").substr(0, 3), "\"\" ");
  EXPECT_EQ(VDGETBOOTSYMBOLS("noSuchSetting"), "");
}

// Before any defaults are loaded, every field holds its catalogue initial value:
// texts as given, numbers, flags and colours by their value; blank numbers and
// values that need their logical type to read are 0.
TEST(SettingsCatalogue, FieldsStartWithTheirInitialValues) {
  EXPECT_EQ(gx_glob.gxCSVQuotes.view(), "\"" + std::string(255, ' '));
  EXPECT_EQ(gx_glob.gxCSVSeparator, ",");
  EXPECT_EQ(gx_glob.gxExportQuotes, "\"\"");
  EXPECT_EQ(gx_glob.gxPostcodeSyntax, "Z9*9ZZ|Z99*9ZZ|ZZ9*9ZZ|ZZ99*9ZZ");
  EXPECT_EQ(um_glob.umMaxAutoPlaces, "@n24.3");
  EXPECT_EQ(as_glob.asActiveTicks, 900);
  EXPECT_EQ(as_glob.asRespondTicks, 30);
  EXPECT_EQ(mc_glob.mcLongLeadTime, 30);
  EXPECT_EQ(zx_glob.zxUserInterfaceLevel, 0);
  // Flags: "Yes", "On" are set; "No", "Off", "FALSE" are not.
  EXPECT_EQ(zt_glob.ztAllowIconise, 1);
  EXPECT_EQ(zx_glob.zxStartMaximised, 1);
  EXPECT_EQ(zt_glob.ztAllowMaximise, 0);
  EXPECT_EQ(zt_glob.ztAutoStartViewer, 0);
  EXPECT_EQ(zx_glob.zxStartIconised, 0);
  // Colours: "None" is -1, a hexadecimal value ends in "h".
  EXPECT_EQ(zt_glob.ztButtonFillColour, -1);
  EXPECT_EQ(zx_glob.zxFrameFillColour, 0x808080);
  EXPECT_EQ(zt_glob.ztMaxOpenWindows, 24);
  EXPECT_EQ(zt_glob.ztMinimumThreadYieldTicks, 1);
  EXPECT_EQ(zd_glob.zdRefreshInterval, 0);
  EXPECT_EQ(as_glob.asWorkerResourceClass, 0);  // a code: read when the defaults load
  EXPECT_TRUE(cs_glob.csCustomerCreditLimit.zero());
  EXPECT_EQ(zx_glob.zxFrameWallpaper, "configs\\selflogo.wmf");
}

// ---- The binding and the values

// Stands in a module's place and records the settings it is told of.
class RecordingModule : public Module {
 public:
  explicit RecordingModule(std::string_view id) : Module(id), substitute_(moduleIndex(id), *this) {}
  void DEFAULTCHANGED(int16_t settingNo) override { told.push_back(settingNo); }
  std::vector<int16_t> told;

 private:
  ModuleSubstitute substitute_;
};

class SettingValues : public ::testing::Test {
 protected:
  void SetUp() override {
    vdLoadInstance = 1;
    zx_glob.ZXSHUTTINGDOWN = 0;
    vdValueStack.clear();
  }
  void TearDown() override { vdLoadInstance = 0; }
  static std::string carrier(std::string_view text, std::size_t length = 64) {
    std::string value(length, ' ');
    value.replace(0, text.size(), text);
    return value;
  }
};

TEST_F(SettingValues, EveryFieldHasItsTypesStorageAndItsOwnBytes) {
  const std::map<std::string_view, uint16_t> sizes = {
      {"BYTE", 1},       {"SHORT", 2},       {"LONG", 4},         {"REAL", 8},           {"STRING(3)", 3},
      {"STRING(8)", 8},  {"MEASURE", 12},    {"STRING(32)", 32},  {"STRING(64)", 64},   {"STRING(256)", 256}};
  std::set<const std::byte*> seen;
  for (int16_t n = 1; n <= kSettingCount; ++n) {
    const SettingField field = vdSettingField(n);
    const TypeCount& type = typeOf(*vdSettingRow(n));
    EXPECT_EQ(field.size, sizes.at(type.storage)) << vdSettingRow(n)->name;
    EXPECT_EQ(field.packed, !type.storage.starts_with("STRING")) << vdSettingRow(n)->name;
    EXPECT_TRUE(seen.insert(field.at).second);
  }
  EXPECT_EQ(vdSettingField(0).at, nullptr);
  EXPECT_EQ(vdSettingField(918).at, nullptr);
}

TEST_F(SettingValues, SetLandsInTheOwnersBlockAndTellsTheOwner) {
  RecordingModule zf("zf"), so("so"), cs("cs");
  const int16_t cacheAge = VDNUMBER("zfMaxCacheAge");
  const int32_t minutes = 300;
  std::string value = carrier({reinterpret_cast<const char*>(&minutes), sizeof minutes});
  VDSET(cacheAge, value);
  EXPECT_EQ(zf_glob.zfMaxCacheAge, 300);
  EXPECT_EQ(zf.told, std::vector<int16_t>{cacheAge});
  EXPECT_EQ(vdValueInstance[static_cast<std::size_t>(cacheAge)], 1);

  VDSET(VDNUMBER("soAllowNilOrderValue"), carrier("\x01"));
  EXPECT_EQ(so_glob.soAllowNilOrderValue, 1);
  EXPECT_EQ(so.told, std::vector<int16_t>{VDNUMBER("soAllowNilOrderValue")});

  VDSET(VDNUMBER("csAccountsSystem"), carrier("Other Ledgers", 1024));  // not the initial value
  EXPECT_EQ(cs_glob.csAccountsSystem, "Other Ledgers");
  EXPECT_EQ(cs.told.size(), 1u);
  EXPECT_TRUE(zf.told.size() == 1 && so.told.size() == 1);  // nobody else was told
}

TEST_F(SettingValues, OwnersAreToldOnlyOfChangesWhileALevelIsLoadedAndNotAtStop) {
  RecordingModule zf("zf");
  const int16_t number = VDNUMBER("zfShowRawNames");
  VDSET(number, carrier("\x01"));
  VDSET(number, carrier("\x01"), 0);  // same value: nothing told, but the instance is recorded
  EXPECT_EQ(zf.told.size(), 1u);
  EXPECT_EQ(vdValueInstance[static_cast<std::size_t>(number)], 0);

  vdLoadInstance = 0;
  VDSET(number, carrier("\x02"));
  EXPECT_EQ(zf_glob.zfShowRawNames, 2);
  vdLoadInstance = 4;
  zx_glob.ZXSHUTTINGDOWN = 1;
  VDSET(number, carrier("\x03"));
  zx_glob.ZXSHUTTINGDOWN = 0;
  EXPECT_EQ(zf_glob.zfShowRawNames, 3);
  EXPECT_EQ(zf.told.size(), 1u);

  // A carrier with more than blanks beyond the field differs even when its first byte matches.
  VDSET(number, carrier("\x03x"));
  EXPECT_EQ(zf.told.size(), 2u);

  const std::string before = carrier("", 8);
  VDSET(0, carrier("\x01"));
  VDSET(918, carrier("\x01"));
  std::string untouched = before;
  VDGETVALUE(0, untouched);
  EXPECT_EQ(untouched, before);
  EXPECT_EQ(zf.told.size(), 2u);
}

TEST_F(SettingValues, NumbersAndByteValuesNeverTakeBlanks) {
  const int16_t number = VDNUMBER("zfMaxCacheRecords");
  vdStoreValue(number, "\x10\x27");  // two bytes of 10000: the rest is zero, not blanks
  EXPECT_EQ(zf_glob.zfMaxCacheRecords, 10000);
  vdStoreValue(number, std::string(64, ' '));
  EXPECT_EQ(zf_glob.zfMaxCacheRecords, 0);
  vdStoreValue(number, "");
  EXPECT_EQ(zf_glob.zfMaxCacheRecords, 0);
  vdStoreValue(VDNUMBER("csCustomerCreditLimit"), std::string(64, ' '));
  EXPECT_TRUE(cs_glob.csCustomerCreditLimit.zero());
  // A blank carrier equals an empty number, so setting it again tells nobody.
  EXPECT_EQ(vdValueDiffers(number, std::string(64, ' ')), 0);
  // Text stays blank-padded.
  vdStoreValue(VDNUMBER("zfBackupPath"), "abc");
  EXPECT_EQ(zf_glob.zfBackupPath.view(), "abc" + std::string(253, ' '));
}

TEST_F(SettingValues, GetValueCutsOrPadsToTheCallersLength) {
  zf_glob.zfBackupPath = std::string(70, 'p');
  std::string value(64, '?');
  VDGETVALUE(VDNUMBER("zfBackupPath"), value);
  EXPECT_EQ(value, std::string(64, 'p'));
  zf_glob.zfMaxCacheAge = 0x01020304;
  VDGETVALUE(VDNUMBER("zfMaxCacheAge"), value);
  EXPECT_EQ(value, std::string("\x04\x03\x02\x01") + std::string(60, ' '));
  EXPECT_EQ(vdValueDiffers(VDNUMBER("zfMaxCacheAge"), value), 0);
}

TEST_F(SettingValues, PushKeepsTheLatestLevelFirst) {
  const int16_t number = VDNUMBER("zfMaxCacheAge");
  vdPush(number, 1);
  vdPush(number, 3);
  vdPush(VDNUMBER("asActiveTicks"), 2);
  vdPush(0, 2);
  ASSERT_EQ(vdValueStack.size(), 3u);
  auto entry = vdValueStack.lower_bound({number, 0});
  EXPECT_EQ(entry->second.VDDEFAULTINSTANCEKEY, 2147483644);
  EXPECT_EQ(entry->second.VDDEFAULTLOADINSTANCE, 3);
  EXPECT_EQ(entry->second.VDDEFAULTPREVIOUSVALUE.size(), 1024u);
  EXPECT_EQ((++entry)->second.VDDEFAULTINSTANCEKEY, 2147483646);
}

}  // namespace
}  // namespace corvane
