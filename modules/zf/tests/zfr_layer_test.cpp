// The registry table's layer on a real data set, reached through the file
// system's routing: file and key operations, clearing and numbering records,
// the record cache, the file-context stack, field access and translation.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "modules/common/module.h"
#include "modules/gx/data/paths.h"
#include "modules/gx/gx.h"
#include "modules/gx/tests/shown_dialogs.h"
#include "modules/zf/glob.h"
#include "modules/zf/zf.h"
#include "runtime/core/last_error.h"

namespace corvane {
namespace {

constexpr int16_t kZfr = kRegistryFile;

class ZfrLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string folder = (std::filesystem::temp_directory_path() / "corvane-zfr-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    folder_ = folder;
    std::ofstream(folder_ + "/corvane.tcf").put('\0');
    ZFPUTNAME(kZfr, systemPath(folder_ + "/corvanezfr"));
    zfCreateThis(kZfr);
    ASSERT_EQ(errorCode(), 0);
    ZFOPENTHIS(kZfr, 0x42);
    ASSERT_EQ(errorCode(), 0);
    zfClearRecordThis(kZfr, 0);
  }
  void TearDown() override {
    while (zfPopState(kZfr, 1) == 0) {
    }
    ZFCLOSETHIS(kZfr);
    int32_t delta = 0;
    zfCacheFlush(kZfr, 0, 0, delta);
    zf_glob = ZfGlob{};
    TableLayer::setCacheClock({});
    std::filesystem::remove_all(folder_);
  }

  static zfr::Record& buffer() { return zfrLayer().record<zfr::Record>(); }
  // Adds a record through the file operations; the buffer keeps it.
  static int32_t add(int32_t recNo, uint8_t site, std::string_view station, std::string_view file,
                     int32_t backupDate = 0) {
    zfClearRecordThis(kZfr, 0);
    zfr::Record& record = buffer();
    record.RecNo = recNo;
    record.Site = site;
    record.Station = station;
    record.File = file;
    record.BackupDate = backupDate;
    ZFADDTHIS(kZfr);
    return errorCode();
  }
  // The record numbers that Next gives from where the table stands.
  static std::string walk() {
    std::string seen;
    for (ZFNEXTTHIS(kZfr); errorCode() == 0; ZFNEXTTHIS(kZfr)) seen += std::to_string(buffer().RecNo) + " ";
    return seen;
  }

  std::string folder_;
};

TEST_F(ZfrLayer, ConstantAnswersKeysAndNames) {
  const int kinds[] = {0, 3, 3, 2, 0};
  for (int16_t key = 0; key <= 4; ++key) EXPECT_EQ(zfKeyKindThis(kZfr, key), kinds[key]) << key;
  EXPECT_EQ(ZFRECORDSIZE(kZfr), 849);
  EXPECT_EQ(ZFKEYNAME(kZfr, 2), "SiteStationFileKey");
  EXPECT_EQ(ZFKEYNAME(kZfr, 4), "");
  EXPECT_EQ(ZFNEXTKEYFIELD(kZfr, 1, 0), -2);  // RecNo is this table's component -2
  EXPECT_EQ(ZFNEXTKEYFIELD(kZfr, 3, 0), 1);
  EXPECT_EQ(ZFNEXTKEYFIELD(kZfr, 3, 3), 11);
  EXPECT_EQ(ZFNEXTKEYFIELD(kZfr, 3, 11), 0);
  EXPECT_EQ(zfWhenDispatch(kZfr, 15), 0);
  EXPECT_EQ(ZFGETNAME(kZfr), systemPath(folder_ + "/corvanezfr"));
  EXPECT_EQ(zfSendThis(kZfr, "TCF"), systemPath(folder_ + "/corvane.tcf"));
  EXPECT_EQ(zfSendThis(kZfr, "FULLBUILD=on"), "");
  EXPECT_EQ(errorCode(), 0);
  // The registry keeps no write mark.
  zfPutWriteMark(kZfr, 80000, 100, 5, 3);
  int32_t date = 1, clock = 1, serial = 1;
  uint8_t site = 1;
  ZFGETWRITEMARK(kZfr, date, clock, serial, site);
  EXPECT_EQ(date + clock + serial + site, 0);
}

TEST_F(ZfrLayer, FileOperationsReadWriteAndCount) {
  ASSERT_EQ(add(3, 1, "PC2", "mch", 80002), 0);
  ASSERT_EQ(add(1, 1, "PC1", "mch", 80001), 0);
  ASSERT_EQ(add(2, 0, "PC1", "zfr", 80001), 0);
  EXPECT_EQ(add(4, 1, "pc1", "MCH"), 40);  // unique without regard to case
  EXPECT_EQ(ZFRECORDS(kZfr, 0), 3);
  EXPECT_EQ(ZFRECORDS(kZfr, 2), 3);

  zfClearRecordThis(kZfr, 0);
  zfSetKeyThis(kZfr, 1);
  EXPECT_EQ(walk(), "1 2 3 ");
  ZFSETPHYSICAL(kZfr);
  EXPECT_EQ(walk(), "3 1 2 ");

  buffer().RecNo = 2;
  ZFGETTHIS(kZfr, 1);
  ASSERT_EQ(errorCode(), 0);
  EXPECT_EQ(buffer().File, "zfr");
  zfLocateKeyThis(kZfr, 2);
  EXPECT_EQ(walk(), "2 1 3 ");  // Site 0 first, then PC1 before PC2

  // A duplicate check leaves out the record last read, unless Get0 came first.
  buffer().RecNo = 1;
  ZFGETTHIS(kZfr, 1);
  EXPECT_EQ(ZFDUPLICATETHIS(kZfr, 2), 0);
  EXPECT_EQ(ZFDUPLICATETHIS(kZfr, 0), 0);
  ZFGET0THIS(kZfr);
  EXPECT_EQ(ZFDUPLICATETHIS(kZfr, 2), 1);
  EXPECT_EQ(ZFDUPLICATETHIS(kZfr, 3), 1);  // the duplicate key is still tested when asked

  buffer().RecNo = 1;
  ZFGETTHIS(kZfr, 1);
  buffer().Path = "data\\elsewhere";
  ZFPUTTHIS(kZfr);
  ASSERT_EQ(errorCode(), 0);
  zfClearRecordThis(kZfr, 0);
  buffer().RecNo = 1;
  ZFGETTHIS(kZfr, 1);
  EXPECT_EQ(buffer().Path, "data\\elsewhere");
  zfDeleteThis(kZfr);
  EXPECT_EQ(errorCode(), 0);
  EXPECT_EQ(ZFRECORDS(kZfr, 0), 2);

  zfClearRecordThis(kZfr, 0);
  zfSetKeyThis(kZfr, 1);
  zfSkipThis(kZfr, 1);
  ZFNEXTTHIS(kZfr);
  EXPECT_EQ(buffer().RecNo, 3);
  ZFPREVIOUSTHIS(kZfr);
  EXPECT_EQ(buffer().RecNo, 2);
  zfSkipThis(kZfr, -1);
  EXPECT_EQ(errorCode(), 33);  // nothing before 2

  zfClearRecordThis(kZfr, 0);
  zfSetKeyThis(kZfr, 1);
  ZFNEXTTHIS(kZfr);
  const std::string position = zfPositionThis(kZfr, 1);
  ZFNEXTTHIS(kZfr);
  zfRegetThis(kZfr, 1, position);
  EXPECT_EQ(buffer().RecNo, 2);
  EXPECT_EQ(walk(), "3 ");

  for (const int16_t key : {0, 2}) {
    zfBuildThis(kZfr, key);
    EXPECT_EQ(errorCode(), 0);
  }
  ZFLOCKTHIS(kZfr, 1);
  EXPECT_EQ(errorCode(), 0);
  ZFUNLOCKTHIS(kZfr);
  EXPECT_EQ(errorCode(), 0);
  ZFSTREAMTHIS(kZfr);
  ASSERT_EQ(add(9, 2, "PC9", "asa"), 0);
  ZFFLUSHTHIS(kZfr);
  EXPECT_EQ(errorCode(), 0);
  ZFCLOSETHIS(kZfr);
  ZFOPENTHIS(kZfr, 0x12);
  zfEmptyThis(kZfr);
  EXPECT_EQ(errorCode(), 0);
  EXPECT_EQ(ZFRECORDS(kZfr, 0), 0);
  ZFCLOSETHIS(kZfr);
  ZFNEXTTHIS(kZfr);
  EXPECT_EQ(errorCode(), 37);
  ZFOPENTHIS(kZfr, 0x42);
}

TEST(ZfrOlderLayout, OperationsAnOldFileCannotDoStopTheProgram) {
  Module& zf = *ownerOf(kZfr);
  EXPECT_EQ(zf.ZUOLDFILEDO(kZfr, 21, 0), 849);
  EXPECT_EQ(zf.ZUOLDFILEDO(kZfr, 30, 1), 0);
  EXPECT_EXIT(zf.ZUOLDFILEDO(kZfr, 2, 0), ::testing::ExitedWithCode(1), "zfrOldFileDo: Lock attempted");
  EXPECT_EXIT(zf.ZUOLDFILEDO(kZfr, 23, 0), ::testing::ExitedWithCode(1), "zfrOldFileDo: DuplicateCheck attempted");
}

TEST_F(ZfrLayer, EachThreadHasItsOwnBufferAndHandleWhileTheNameIsShared) {
  ASSERT_EQ(add(1, 1, "PC1", "mch"), 0);
  buffer().Path = "main's";
  std::string name, before, read;
  int32_t code = -1;
  std::thread([&] {
    name = ZFGETNAME(kZfr);
    before = std::string(buffer().Station.clipped());
    ZFOPENTHIS(kZfr, 0x40);
    buffer().RecNo = 1;
    ZFGETTHIS(kZfr, 1);
    code = errorCode();
    read = std::string(buffer().Station.clipped());
    ZFCLOSETHIS(kZfr);
  }).join();
  EXPECT_EQ(name, ZFGETNAME(kZfr));
  EXPECT_EQ(before, "");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(read, "PC1");
  EXPECT_EQ(buffer().Path, "main's");
}

TEST_F(ZfrLayer, ADuplicateCheckNeverLeavesAnotherRecordToBeWrittenOver) {
  ASSERT_EQ(add(1, 1, "PC1", "mch"), 0);
  ASSERT_EQ(add(2, 1, "PC2", "mch"), 0);
  buffer().RecNo = 1;
  ZFGETTHIS(kZfr, 1);
  ASSERT_EQ(errorCode(), 0);
  std::thread([] {  // another thread removes the record this one holds
    ZFOPENTHIS(kZfr, 0x42);
    buffer().RecNo = 1;
    ZFGETTHIS(kZfr, 1);
    zfDeleteThis(kZfr);
    ZFCLOSETHIS(kZfr);
  }).join();
  buffer().Station = "PC2";
  EXPECT_EQ(ZFDUPLICATETHIS(kZfr, 2), 1);
  ZFPUTTHIS(kZfr);
  EXPECT_NE(errorCode(), 0);
  buffer().RecNo = 2;
  ZFGETTHIS(kZfr, 1);
  EXPECT_EQ(buffer().RecNo, 2);
  EXPECT_EQ(ZFRECORDS(kZfr, 0), 1);
}

TEST_F(ZfrLayer, ClearRecordKeepsTheKeyFieldsOnlyWhenAsked) {
  for (const uint8_t keep : {0, 1, 2}) {
    SCOPED_TRACE(keep);
    zfr::Record& record = buffer();
    record.RecNo = 7;
    record.Site = 1;
    record.Station = "PC1";
    record.File = "mch";
    record.BackupDate = 80000;
    record.BackupTime = 99;
    record.Path = "x";
    zfClearRecordThis(kZfr, keep);
    EXPECT_EQ(record.RecNo, keep ? 7 : 0);
    EXPECT_EQ(record.Station, keep ? "PC1" : "");
    EXPECT_EQ(record.BackupDate, keep ? 80000 : 0);
    EXPECT_EQ(record.BackupTime, 0);
    EXPECT_TRUE(record.Path.empty());
  }
}

TEST_F(ZfrLayer, MakeRecordRenamesOnlyADuplicate) {
  ASSERT_EQ(add(1, 1, "PC1", "mch"), 0);
  zfClearRecordThis(kZfr, 0);
  buffer().RecNo = 2;
  buffer().Site = 1;
  buffer().Station = "PC1";
  buffer().File = "soh";
  zfMakeRecordThis(kZfr);
  EXPECT_EQ(buffer().File, "soh");
  buffer().File = "MCH";
  buffer().Path = "kept";
  zfMakeRecordThis(kZfr);
  EXPECT_EQ(buffer().File, "NEW");
  EXPECT_EQ(buffer().RecNo, 2);
  EXPECT_EQ(buffer().Path, "kept");
}

TEST_F(ZfrLayer, KeyOperationsAgainstTheProforma) {
  zfr::Record& record = buffer();
  record.Site = 1;
  record.Station = "PC1";
  record.File = "mch";
  zfSetProformaThis(kZfr);
  EXPECT_EQ(zfCompareKeyThis(kZfr, 2, 1), -1);
  record.Station = "pc1";
  EXPECT_EQ(zfCompareKeyThis(kZfr, 2, 1), -1);  // the key ignores case
  record.File = "soh";
  EXPECT_EQ(zfCompareKeyThis(kZfr, 2, 1), 3);
  EXPECT_EQ(zfCompareKeyThis(kZfr, 2, 3), 0);
  EXPECT_EQ(zfCompareKeyThis(kZfr, 2, 0), 0);
  zfLoadKeyThis(kZfr, 2, 0);
  EXPECT_EQ(record.File, "mch");

  zfClearKeyLowThis(kZfr, 2, -1);  // Site steps up, the rest at its lowest
  EXPECT_EQ(record.Site, 2);
  EXPECT_EQ(record.Station.view(), std::string(32, '\0'));
  zfClearKeyHighThis(kZfr, 2, -3);  // File steps down to the next lower text
  EXPECT_EQ(record.File.view(), std::string(3, '\0'));
  record.File = "mci";
  zfClearKeyHighThis(kZfr, 2, -3);
  EXPECT_EQ(record.File, "mch");
  zfClearKeyHighThis(kZfr, 2, 0);
  EXPECT_EQ(record.Site, 255);
  zfClearKeyEmptyThis(kZfr, 2, 1);
  EXPECT_EQ(record.Site, 255);
  EXPECT_TRUE(record.Station.empty());
  zfClearKeyEmptyThis(kZfr, 2, 7);  // not a component: nothing
  EXPECT_EQ(record.Site, 255);
}

TEST_F(ZfrLayer, CacheLimitAgesAndFlush) {
  auto now = std::chrono::steady_clock::now();
  TableLayer::setCacheClock([&now] { return now; });
  zf_glob.zfMaxCacheRecords = 3;
  zf_glob.zfMaxCacheAge = 120;
  const auto put = [](int32_t recNo) {
    buffer().RecNo = recNo;
    int32_t delta = 0;
    const bool replaced = zfCachePut(kZfr, delta) != 0;
    return std::pair{replaced, delta};
  };
  const auto get = [](int32_t recNo) {
    zfClearRecordThis(kZfr, 0);
    buffer().RecNo = recNo;
    int32_t delta = 0;
    const bool hit = zfCacheGet(kZfr, delta) != 0;
    return std::pair{hit, delta};
  };
  buffer().Station = "PC1";
  EXPECT_EQ(put(1), std::pair(false, 1));
  now += std::chrono::seconds(1);
  EXPECT_EQ(put(2), std::pair(false, 1));
  EXPECT_EQ(put(2), std::pair(true, 0));
  now += std::chrono::seconds(1);
  EXPECT_EQ(put(3), std::pair(false, 1));
  EXPECT_EQ(put(4), std::pair(false, 0));  // at the limit: the oldest goes
  int32_t bytes = 0, count = 0;
  zfCacheDepth(kZfr, bytes, count);
  EXPECT_EQ(std::pair(bytes, count), std::pair(863, 3));
  EXPECT_EQ(get(1), std::pair(false, 0));
  EXPECT_EQ(get(2), std::pair(true, 0));
  EXPECT_EQ(buffer().Station, "PC1");

  now += std::chrono::seconds(119);
  EXPECT_EQ(get(3), std::pair(true, 0));
  now += std::chrono::hours(20);  // long past any limit of a day's clock
  EXPECT_EQ(get(3), std::pair(false, -1));

  int32_t delta = 0;
  buffer().RecNo = 4;
  EXPECT_EQ(zfCacheUnget(kZfr, delta), 1);
  EXPECT_EQ(delta, -1);
  put(5);
  now += std::chrono::seconds(60);
  put(6);
  now += std::chrono::seconds(61);
  zfCacheFlush(kZfr, 5, 100, delta);  // only entries at least 100 s old go
  EXPECT_EQ(delta, -2);               // 2 and 5
  zfCacheFlush(kZfr, 5, 0, delta);
  EXPECT_EQ(delta, -1);
  zf_glob.zfMaxCacheAge = 0;
  put(7);
  EXPECT_EQ(get(7).first, false);  // age 0: nothing is fresh
  zf_glob.zfMaxCacheRecords = 0;
  EXPECT_EQ(put(8), std::pair(false, 0));
}

TEST_F(ZfrLayer, PushAndPopWithASavedPosition) {
  for (int32_t n = 1; n <= 4; ++n) ASSERT_EQ(add(n, 1, "PC" + std::to_string(n), "mch"), 0);
  zfClearRecordThis(kZfr, 0);
  zfSetKeyThis(kZfr, 1);
  ZFNEXTTHIS(kZfr);
  ZFNEXTTHIS(kZfr);
  ASSERT_EQ(buffer().RecNo, 2);
  EXPECT_EQ(zfPushState(kZfr, 0), 0);
  EXPECT_EQ(zfPushState(kZfr, 1), 0);
  // A nested use of the table moves it elsewhere.
  zfClearRecordThis(kZfr, 0);
  buffer().RecNo = 4;
  ZFGETTHIS(kZfr, 1);
  ASSERT_EQ(buffer().RecNo, 4);
  EXPECT_EQ(zfPopState(kZfr, 0), 0);
  EXPECT_EQ(buffer().RecNo, 2);
  EXPECT_EQ(buffer().Station, "PC2");
  EXPECT_EQ(walk(), "3 4 ");
  EXPECT_EQ(zfPopState(kZfr, 0), kStackEmpty);
}

TEST_F(ZfrLayer, FieldHooksAndRecordName) {
  Module& zf = *ownerOf(kZfr);
  EXPECT_EQ(zf.GXFIELDNUMBER(kZfr, "bAcKuPpAtH"), 10);
  EXPECT_EQ(zf.GXFIELDNUMBER(kZfr, "RecNo"), 0);
  EXPECT_EQ(zf.GXFIELDNAME(kZfr, 12), "BackupTime");
  EXPECT_EQ(zf.GXFIELDNAME(kZfr, 13), "");
  int16_t field = 0;
  std::string stepped;
  while ((field = zf.DRNEXTFILEFIELD(kZfr, field)) != 0) stepped += std::to_string(field) + " ";
  EXPECT_EQ(stepped, "1 2 3 4 5 6 7 8 9 10 11 12 ");
  EXPECT_EQ(zf.DRISFILEFIELD(kZfr, 2), 54);
  EXPECT_EQ(zf.DRFILEFIELDTYPE(kZfr, 11), 46);
  EXPECT_EQ(zf.DRFILEFIELDTYPE(kZfr, 0), 0);

  zf.DRPUTFILEFIELD(kZfr, 1, std::string("\x07\x01", 2));  // Site takes the first byte
  EXPECT_EQ(zf.DRGETFILEFIELD(kZfr, 1), std::string("\x07\0\0\0", 4));
  zf.DRPUTFILEFIELD(kZfr, 2, "PC1");
  zf.DRPUTFILEFIELD(kZfr, 3, "mchxyz");  // cut to the field's width
  EXPECT_EQ(zf.DRGETFILEFIELD(kZfr, 3), "mch");
  EXPECT_EQ(zf.DRGETFILEFIELD(kZfr, 2).size(), 32u);
  EXPECT_EQ(zfRecordName(kZfr, 1), "7,PC1,mch");
  buffer().Site = 1;
  buffer().Station = " PC1";
  EXPECT_EQ(zfRecordName(kZfr, 0), "1,PC1,mch");
}

TEST_F(ZfrLayer, ExportWritesTheListedFieldsAndImportIsRefused) {
  testing::ShownDialogs shown;
  Module& zf = *ownerOf(kZfr);
  zfr::Record& record = buffer();
  record.Site = 1;
  record.Station = "PC\x01";
  record.File = "mch";
  record.BackupDate = 80000;
  const int16_t fields[] = {1, 2, 3, 11, 0, 5};
  const int16_t types[] = {0, 0, 0, 0, 0, 0};
  std::string line(40, ' ');
  const TranslateRequest request{.fields = fields, .count = 6, .types = types, .control = ",\"\""};
  EXPECT_EQ(zf.GXTRANSLATE(3, kZfr, line, request), 0);
  EXPECT_EQ(clip(line), "1,\"PC<1>\",\"mch\",80000");

  std::string shortLine(10, ' ');
  EXPECT_EQ(zf.GXTRANSLATE(4, kZfr, shortLine, request), -13);
  EXPECT_EQ(zf.GXTRANSLATE(1, kZfr, line, request), -13);
  const std::vector<testing::ShownError> errors = shown.errors();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].cause, "zfrTranslate: Buffer overflow");
  EXPECT_EQ(errors[1].cause, "File is not importable");
}

}  // namespace
}  // namespace corvane
