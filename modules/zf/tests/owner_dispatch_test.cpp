// Routing of the single file operations, record services and key services to
// a table's owner, and their answers where no module owns the number.
#include <gtest/gtest.h>

#include <functional>

#include "modules/gx/gx.h"
#include "modules/zf/tests/recording_owner.h"
#include "modules/zf/zf.h"

namespace corvane {
namespace {

using zf_test::RecordingOwner;

// rsc, owned by rs.
constexpr int16_t kRsc = 83;

TEST(OwnerDispatch, EachFileOperationReachesTheOwnerOnly) {
  RecordingOwner rs;
  RecordingOwner zu("zu");
  const struct {
    std::function<void(int16_t)> call;
    int16_t op;
    int16_t arg;  // -999: the file number itself
    bool oldLayouts;
  } entries[] = {
      {[](int16_t f) { ZFOPENTHIS(f, 0x42); }, 1, 0x42, true},
      {[](int16_t f) { ZFLOCKTHIS(f, 9); }, 2, 9, false},
      {[](int16_t f) { ZFCLOSETHIS(f); }, 3, 0, true},
      {[](int16_t f) { zfCreateThis(f); }, 4, 0, false},
      {[](int16_t f) { zfWatchThis(f); }, 5, 0, false},
      {[](int16_t f) { ZFADDTHIS(f); }, 6, 0, false},
      {[](int16_t f) { ZFPUTTHIS(f); }, 7, 0, false},
      {[](int16_t f) { zfDeleteThis(f); }, 8, 0, false},
      {[](int16_t f) { ZFNEXTTHIS(f); }, 10, 0, true},
      {[](int16_t f) { ZFPREVIOUSTHIS(f); }, 11, 0, true},
      {[](int16_t f) { ZFGET0THIS(f); }, 12, 0, false},
      {[](int16_t f) { ZFSETPHYSICAL(f); }, 14, 0, true},
      {[](int16_t f) { zfSetKeyThis(f, 2); }, 15, 2, false},
      {[](int16_t f) { zfEmptyThis(f); }, 16, 0, false},
      {[](int16_t f) { ZFAPPENDTHIS(f); }, 17, 0, false},
      {[](int16_t f) { ZFUNLOCKTHIS(f); }, 18, 0, false},
      {[](int16_t f) { ZFGETTHIS(f, 3); }, 19, 3, false},
      {[](int16_t f) { zfLocateKeyThis(f, 2); }, 20, 2, false},
      {[](int16_t f) { zfClearRecordThis(f, 2); }, 24, 2, false},
      {[](int16_t f) { zfMakeRecordThis(f); }, 25, 0, false},
      {[](int16_t f) { ZFSTREAMTHIS(f); }, 26, 0, false},
      {[](int16_t f) { ZFFLUSHTHIS(f); }, 27, 0, false},
      {[](int16_t f) { zfBuildThis(f, 1); }, 28, 1, true},
      {[](int16_t f) { ZFNOMEMOTHIS(f); }, 29, 0, false},
      {[](int16_t f) { ZFLOGOUTTHIS(f); }, 31, -999, false},
      {[](int16_t f) { ZFUNLOGOUTTHIS(f); }, 31, -1, false},
      {[](int16_t f) { zfSkipThis(f, -1); }, 32, -1, false},
  };
  for (const auto& entry : entries) {
    SCOPED_TRACE(entry.op);
    const auto arg = [&](int16_t file) { return entry.arg == -999 ? file : entry.arg; };
    rs.calls.clear();
    zu.calls.clear();
    entry.call(kRsc);
    EXPECT_EQ(rs.calls, std::vector<std::string>{fmt::format("ZFFILEDO {} {} {}", kRsc, entry.op, arg(kRsc))});
    for (const int16_t nobody : {0, 139, 140}) entry.call(nobody);
    entry.call(-5);
    EXPECT_EQ(rs.calls.size(), 1u);
    const std::vector<std::string> old{fmt::format("ZUOLDFILEDO -5 {} {}", entry.op, arg(-5))};
    EXPECT_EQ(zu.calls, entry.oldLayouts ? old : std::vector<std::string>{});
  }
}

TEST(OwnerDispatch, RecordServicesWithoutOwner) {
  RecordingOwner zu("zu");
  for (const int16_t file : {-3, 0, 139, 140}) {
    SCOPED_TRACE(file);
    int32_t date = 9, clock = 9, serial = 9, delta = 9, bytes = 9, count = 9;
    uint8_t site = 9;
    ZFGETWRITEMARK(file, date, clock, serial, site);
    EXPECT_EQ(date + clock + serial + site, 0);
    EXPECT_EQ(ZFGETRECNO(file), 0);
    EXPECT_EQ(ZFGETNAME(file), "");
    EXPECT_EQ(zfRecordName(file, 1), fmt::format("Unknown file [{}]", file));
    EXPECT_EQ(ZFRECORDSIZE(file), 0);
    EXPECT_EQ(ZFDUPLICATETHIS(file, 0), 1);
    EXPECT_EQ(zfKeyKindThis(file, 1), 0);
    EXPECT_EQ(zfCacheGet(file, delta), 0);
    EXPECT_EQ(delta, 0);
    zfCacheDepth(file, bytes, count);
    EXPECT_EQ(bytes + count, 0);
    EXPECT_EQ(zfPushState(file, 0), -7);
    EXPECT_EQ(zfPopState(file, 0), -7);
    EXPECT_EQ(zfWhenDispatch(file, 1), 0);
    EXPECT_EQ(ZFKEYNAME(file, 1), "");
    EXPECT_EQ(ZFNEXTKEYFIELD(file, 1, 0), 0);
    EXPECT_EQ(zfPositionThis(file, 1), "0");
  }
  EXPECT_TRUE(zu.calls.empty());
  EXPECT_EQ(ZFRECORDS(0, 0), 0);
  EXPECT_EQ(ZFRECORDS(-5, 0), 7);  // the old copy's count, through the upgrade system
  EXPECT_EQ(zu.calls, std::vector<std::string>{"ZUOLDFILEDO -5 22 0"});
}

TEST(OwnerDispatch, RecordServicesThroughTheOwner) {
  RecordingOwner rs;
  zfPutWriteMark(kRsc, 80123, 4500001, -2, 7);
  EXPECT_EQ(rs.mark, std::string("\xfb\x38\x01\x00\x21\xaa\x44\x00\xfe\xff\xff\xff", 12));
  int32_t date = 0, clock = 0, serial = 0;
  uint8_t site = 0;
  ZFGETWRITEMARK(kRsc, date, clock, serial, site);
  EXPECT_EQ(std::tie(date, clock, serial, site), std::make_tuple(80123, 4500001, -2, uint8_t{7}));

  EXPECT_EQ(ZFGETNAME(kRsc), "data\\corvanersc");
  EXPECT_EQ(zfRecordName(kRsc, 1), "name 83 1");
  EXPECT_EQ(ZFRECORDSIZE(kRsc), 73);
  EXPECT_EQ(ZFRECORDS(kRsc, 2), 12);
  EXPECT_EQ(ZFDUPLICATETHIS(kRsc, 2), 0);
  EXPECT_EQ(zfKeyKindThis(kRsc, 2), 5);
  int32_t delta = 5;
  GXSETERRORCODE(33);
  EXPECT_EQ(zfCachePut(kRsc, delta), 1);
  EXPECT_EQ(delta, 1);
  EXPECT_EQ(GXERRORCODE(), 0);  // a cache put leaves no error behind
  EXPECT_EQ(zfPushState(kRsc, 1), 1);
  EXPECT_EQ(zfWhenDispatch(kRsc, 15), 4);
  EXPECT_EQ(zfPositionThis(kRsc, 2), "pos 83 2");
}

TEST(OwnerDispatch, KeyServicesSendTheirCodes) {
  RecordingOwner rs;
  rs.keyAnswer = "-1";
  EXPECT_EQ(zfCompareKeyThis(kRsc, 2, 1), -1);
  rs.keyAnswer = "";
  EXPECT_EQ(ZFNEXTKEYFIELD(kRsc, 2, 0), 0);
  ZFKEYNAME(kRsc, 2);
  zfLoadKeyThis(kRsc, 2, 1);
  zfClearKeyEmptyThis(kRsc, 2, 0);
  zfClearKeyHighThis(kRsc, 2, 0);
  zfClearKeyLowThis(kRsc, 2, -1);
  const std::vector<std::string> expected{"ZFKEYDO 3 83 2 1", "ZFKEYDO 4 83 2 0", "ZFKEYDO 1 83 2 0",
                                          "ZFKEYDO 2 83 2 1", "ZFKEYDO 5 83 2 0", "ZFKEYDO 6 83 2 0",
                                          "ZFKEYDO 7 83 2 -1"};
  EXPECT_EQ(rs.calls, expected);
}

}  // namespace
}  // namespace corvane
