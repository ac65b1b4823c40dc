// The defaults boot from declaration files, the start-up load of the system
// values with its repairs, and the reset of a default to its boot record.
#include <fstream>

#include "modules/gx/tests/shown_dialogs.h"
#include "modules/vd/tests/defaults_fixture.h"
#include "modules/zv/catalogue.h"

namespace corvane::vd_test {
namespace {

using Boot = Defaults;

TEST_F(Boot, TheGeneratedFilesGiveOneRecordPerSettingWithItsInitialValue) {
  ASSERT_EQ(vdOpen(kVdsFile), 0);
  EXPECT_EQ(ZFRECORDS(kVdsFile, 0), kSettingCount);
  vdClose(kVdsFile);
  ASSERT_TRUE(readDefault("asActiveTicks"));
  EXPECT_EQ(vdsRecord().Type, "Int");
  EXPECT_EQ(vdsRecord().Class, "as");
  EXPECT_EQ(vdsRecord().Mnemonic, "asActiveTicks");
  EXPECT_EQ(vdsRecord().Groups, 7);
  EXPECT_EQ(vdRecordValue(kVdsFile).substr(0, 4), packedInt(900));
  vdClose(kVdsFile);
  ASSERT_TRUE(readDefault("asRunAgentAs"));  // a 256-byte text lives in BigValue
  EXPECT_EQ(clip(vdsMemos().BigValue.view()), "sys\\corvane_go /agent");
  EXPECT_EQ(vdsRecord().Value.view().substr(0, 4), std::string_view("\0\0\0\0", 4));
  vdClose(kVdsFile);
  // The boot loaded them: the catalogue's initial values are in force.
  resetLevels();
  ASSERT_TRUE(vdLoadSystemValues(true));
  EXPECT_EQ(valueOf("asActiveTicks"), 900);
  EXPECT_EQ(as_glob.asRunAgentAs, "sys\\corvane_go /agent");
}

TEST_F(Boot, DeclarationLinesAndAnExistingDefault) {
  const std::string source = folder_ + "/source";
  std::filesystem::create_directories(source + "/as");
  std::ofstream(source + "/as/as_DEFS.DEF", std::ios::binary)
      << "! a comment\r\n"
      << "\r\n"
      << "asActiveTicks(Int)123![Ticks][lock]\r\n"
      << "asLoginTicks(Int)  45  \n"
      << "asLoginMaxTries(Int)![Tries][LOCK]\n"
      << "asActiveTicks(Int)999![Again]\n"
      << "asNoSuchSetting(Int)7![Kept]\n";
  // A fresh live data set that already holds one default.
  const std::string live = folder_ + "/fresh";
  std::filesystem::create_directories(live);
  createTables(live);
  useFolders(live, folder_ + "/boot");
  ASSERT_EQ(VDMAKEBOOTRECORD(kB, kTypeInt, "5", "as", "Held", "kept as it is", 7), 0);
  const std::string generated = vdBootSource();
  vdSetBootSource(source);
  vdBootDefaults();
  vdSetBootSource(generated);

  struct Expected {
    std::string_view name, mnemonic;
    int32_t groups, value;
  };
  const Expected expected[] = {{"asActiveTicks", "Ticks", 7, 123},  // the first declaration; the lock mark in capitals only
                               {kB, "Held", 7, 5},                  // the data set's record stays
                               {kA, "Tries", 1, 0},                 // an empty value is the type's empty value
                               {"asNoSuchSetting", "Kept", 7, 7}};
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    ASSERT_TRUE(readDefault(e.name));
    EXPECT_EQ(vdsRecord().Mnemonic, e.mnemonic);
    EXPECT_EQ(vdsRecord().Groups, e.groups);
    EXPECT_EQ(vdRecordValue(kVdsFile).substr(0, 4), packedInt(e.value));
    vdClose(kVdsFile);
  }
  ASSERT_EQ(vdOpen(kVdsFile), 0);
  EXPECT_EQ(ZFRECORDS(kVdsFile, 0), 4);  // the other modules' files are missing
  vdClose(kVdsFile);
  // A line without "![" takes the rest as its value.
  std::ofstream(source + "/as/as_DEFS.DEF") << "asMaxHiddenTicks(Int)  45  \n";
  vdSetBootSource(source);
  vdBootDefaults();
  vdSetBootSource(generated);
  ASSERT_TRUE(readDefault("asMaxHiddenTicks"));
  EXPECT_EQ(vdRecordValue(kVdsFile).substr(0, 4), packedInt(45));
  EXPECT_EQ(vdsRecord().Mnemonic, "");
  vdClose(kVdsFile);
}

// Writes the vds record in the buffer back without triggers and closes vds.
void putDefault() {
  ZFPUTTHIS(kVdsFile);
  EXPECT_EQ(errorCode(), 0);
  vdClose(kVdsFile);
}

TEST_F(Boot, TheStartUpLoadRepairsPlacementMissingSettingsAndGoneOnes) {
  // A's value lies in BigValue though its type is short; so does its override's.
  ASSERT_TRUE(readDefault(kA));
  vdsRecord().Value.assign(std::string(64, ' '));
  vdsMemos().BigValue.assign(packedInt(77));
  putDefault();
  addOverride(kTrw, 2, kA, 0);
  ASSERT_EQ(vdOpen(kVdiFile), 0);
  vdClearRecord(kVdiFile);
  zfSetKeyThis(kVdiFile, vdi::RecNoKey);
  ZFNEXTTHIS(kVdiFile);
  vdiRecord().Value.assign(std::string(64, ' '));
  vdiMemos().BigValue.assign(packedInt(78));
  ZFPUTTHIS(kVdiFile);
  vdClose(kVdiFile);
  // B is missing, and a setting that is gone is still there.
  ASSERT_TRUE(readDefault(kB));
  zfDeleteThis(kVdsFile);
  vdClose(kVdsFile);
  ASSERT_TRUE(readDefault("asActiveTicks"));
  vdsRecord().Name = "asGone";
  putDefault();

  // A fast start only collects the missing settings.
  zx_glob.ZXFASTSTART = 1;
  ASSERT_TRUE(vdLoadSystemValues(false));
  EXPECT_FALSE(readDefault(kB));
  vdClose(kVdsFile);
  zx_glob.ZXFASTSTART = 0;
  resetLevels();

  tr_glob.trSiteRecNo = 1;
  tr_glob.trStationRecNo = 2;
  ASSERT_TRUE(VDSYSTEMLOAD(0));
  EXPECT_EQ(valueOf(kA), 78);  // the station's override, read from its Value now
  ASSERT_TRUE(readDefault(kA));
  EXPECT_EQ(vdRecordValue(kVdsFile).substr(0, 4), packedInt(77));
  EXPECT_TRUE(std::all_of(vdsMemos().BigValue.view().begin(), vdsMemos().BigValue.view().end(),
                          [](char c) { return c == ' ' || c == '\0'; }));
  vdClose(kVdsFile);
  ASSERT_TRUE(readDefault(kB));
  EXPECT_EQ(vdsRecord().Type, "Int");
  vdClose(kVdsFile);
  EXPECT_FALSE(readDefault("asGone"));
  vdClose(kVdsFile);
  EXPECT_TRUE(readDefault("asActiveTicks"));  // renamed above: it came back from the boot data set
  vdClose(kVdsFile);
}

TEST_F(Boot, ResetToBootWritesTheBootRecordAndTellsTheOwner) {
  RecordingAs as;
  vdLoadInstance = 2;
  ASSERT_TRUE(readDefault(kA));
  const int32_t recNo = vdsRecord().RecNo;
  vdPutRecordValue(kVdsFile, packedInt(99));
  vdsRecord().Groups = 1;
  putDefault();
  ASSERT_TRUE(readDefault(kA));  // held open by the caller: the reset restores the open
  EXPECT_EQ(VDRESETTOBOOT(kA, 1, 0), 0);
  EXPECT_EQ(zfOpenState(kVdsFile).OPENCOUNT, 1);
  vdClose(kVdsFile);
  ASSERT_TRUE(readDefault(kA));
  EXPECT_EQ(vdsRecord().RecNo, recNo);
  EXPECT_EQ(vdsRecord().Groups, 7);
  EXPECT_EQ(vdRecordValue(kVdsFile).substr(0, 4), packedInt(0));
  // A default the live data set lacks comes back under a new number.
  zfDeleteThis(kVdsFile);
  vdClose(kVdsFile);
  EXPECT_EQ(VDRESETTOBOOT(kA, 0, 1), 0);
  ASSERT_TRUE(readDefault(kA));
  EXPECT_GT(vdsRecord().RecNo, kSettingCount);
  vdClose(kVdsFile);
  testing::ShownDialogs shown;
  EXPECT_NE(VDRESETTOBOOT("asNoSuchSetting", 0, 1), 0);
  ASSERT_FALSE(shown.errors().empty());
  EXPECT_EQ(shown.errors().back().cause, "vdResetToBoot: Reading boot file Get(asNoSuchSetting)");
}

}  // namespace
}  // namespace corvane::vd_test
