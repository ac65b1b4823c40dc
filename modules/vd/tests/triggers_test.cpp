// The update triggers of vds and vdi, and the module's upgrade steps.
#include "modules/gx/tests/shown_dialogs.h"
#include "modules/vd/tests/defaults_fixture.h"

namespace corvane::vd_test {
namespace {

class Triggers : public Defaults {
 protected:
  void SetUp() override {
    Defaults::SetUp();
    startStation();
  }
  // Writes a system default's value with the put's triggers around it.
  static int32_t putSystemValue(std::string_view name, int32_t value) {
    if (!readDefault(name)) return -1;
    vdPutRecordValue(kVdsFile, packedInt(value));
    int32_t code = vdsWhenUpdate(16);
    if (code == 0) {
      ZFPUTTHIS(kVdsFile);
      code = errorCode();
    }
    if (code == 0) code = vdsWhenUpdate(17);
    vdClose(kVdsFile);
    return code;
  }
  // An instance default written with its triggers: op 'a' add, 'p' put, 'd' delete.
  static int32_t writeOverride(char op, int16_t ownerFile, int32_t ownerRec, std::string_view name, int32_t value = 0) {
    if (vdOpen(kVdiFile) != 0) return -1;
    int32_t recNo = 0;
    if (op == 'a') recNo = vdNextRecNo(kVdiFile);
    vdClearRecord(kVdiFile);
    vdi::Record& vdi = vdiRecord();
    vdi.File = ZFLABEL(ownerFile);
    vdi.Rec = ownerRec;
    vdi.Name = name;
    if (op != 'a') {
      ZFGETTHIS(kVdiFile, vdi::FileRecNameKey);
      if (errorCode() != 0) return vdClose(kVdiFile), -2;
    } else {
      vdi.RecNo = recNo;
      vdi.Type = "Int";
    }
    if (op != 'd') vdPutRecordValue(kVdiFile, packedInt(value));
    const int16_t before = op == 'a' ? 13 : op == 'p' ? 16 : 19;
    int32_t code = vdiWhenUpdate(before);
    if (code == 0) {
      if (op == 'a') ZFADDTHIS(kVdiFile);
      else if (op == 'p') ZFPUTTHIS(kVdiFile);
      else zfDeleteThis(kVdiFile);
      code = errorCode();
    }
    if (code == 0) code = vdiWhenUpdate(static_cast<int16_t>(before + 1));
    vdClose(kVdiFile);
    return code;
  }
};

TEST_F(Triggers, ASystemDefaultIsOnlyEverChangedAndKeepsItsType) {
  const struct {
    int16_t op;
    std::string_view shown;
  } refusals[] = {{4, "vdsWhenUpdate: Attempt to reserve!"},
                  {7, "vdsWhenUpdate: Attempt to add reserved! [asLoginMaxTries]"},
                  {10, "vdsWhenUpdate: Attempt to un-reserve!"},
                  {13, "vdsWhenUpdate: Attempt to add! [asLoginMaxTries]"},
                  {19, "vdsWhenUpdate: Attempt to delete!"}};
  ASSERT_TRUE(readDefault(kA));
  for (const auto& refusal : refusals) {
    testing::ShownDialogs shown;
    EXPECT_EQ(vdsWhenUpdate(refusal.op), -13);
    ASSERT_EQ(shown.errors().size(), 1u) << refusal.op;
    EXPECT_EQ(shown.errors()[0].cause, refusal.shown);
  }
  for (const int16_t op : {1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 18, 20}) EXPECT_EQ(vdsWhenUpdate(op), 0) << op;
  testing::ShownDialogs shown;
  vdsRecord().Type = "FLAG";
  EXPECT_EQ(vdsWhenUpdate(16), -13);
  EXPECT_EQ(shown.errors().at(0).cause, "vdsWhenUpdate: Attempt to change default type! [asLoginMaxTries]");
  vdsRecord().Type = "INT";  // the type's name in any case
  EXPECT_EQ(vdsWhenUpdate(16), 0);
  vdClose(kVdsFile);
}

TEST_F(Triggers, AUserChangesOnlyTheGroupBitsOfHisOwnGroups) {
  as_glob.asUserGroups = 3;
  ASSERT_TRUE(readDefault(kA));
  vdsRecord().Groups = 0;
  EXPECT_EQ(vdsWhenUpdate(16), 0);
  EXPECT_EQ(vdsRecord().Groups, 4);
  EXPECT_EQ(vdsRecord().Name, kA);  // the record being written came back
  vdClose(kVdsFile);
}

TEST_F(Triggers, AChangedSystemValueTakesEffectUnlessOverriddenAndThenWhenTheOverrideGoes) {
  RecordingAs as;
  EXPECT_EQ(putSystemValue(kB, 77), 0);
  EXPECT_EQ(valueOf(kB), 77);
  EXPECT_EQ(as.told, std::vector<int16_t>{VDNUMBER(kB)});
  EXPECT_EQ(putSystemValue(kA, 55), 0);
  EXPECT_EQ(valueOf(kA), 10);  // the site's
  VDUNLOAD();
  EXPECT_EQ(valueOf(kA), 55);
}

TEST_F(Triggers, OverridesOfLoadedLevelsTakeEffectWhenWritten) {
  as_glob.ASSESSIONRECNO = 9;
  as_glob.ASSESSIONINSTANCE = VDLOAD(kAsw, 9);
  EXPECT_EQ(writeOverride('a', kAsw, 9, kB, 61), 0);
  EXPECT_EQ(valueOf(kB), 61);
  EXPECT_EQ(writeOverride('p', kAsw, 9, kB, 62), 0);
  EXPECT_EQ(valueOf(kB), 62);
  EXPECT_EQ(writeOverride('d', kAsw, 9, kB), 0);
  EXPECT_EQ(valueOf(kB), 0);

  // Under a later level: hidden while it stays, in force when it goes.
  const int32_t customer = VDLOAD(kCsh, 100);
  EXPECT_EQ(writeOverride('a', kAsw, 9, kC, 63), 0);
  EXPECT_EQ(valueOf(kC), 32);
  EXPECT_EQ(writeOverride('p', kAsw, 9, kC, 64), 0);
  EXPECT_EQ(valueOf(kC), 32);
  VDUNLOAD(customer);
  EXPECT_EQ(valueOf(kC), 64);

  // A removed override under a later level is gone when that level goes.
  const int32_t other = VDLOAD(kCsh, 100);
  EXPECT_EQ(writeOverride('d', kAsw, 9, kC), 0);
  EXPECT_EQ(valueOf(kC), 32);
  VDUNLOAD(other);
  EXPECT_EQ(valueOf(kC), 0);

  // A customer that is not loaded changes nothing until its load.
  EXPECT_EQ(writeOverride('a', kCsh, 300, kB, 70), 0);
  EXPECT_EQ(valueOf(kB), 0);
  const int32_t third = VDLOAD(kCsh, 300);
  EXPECT_EQ(valueOf(kB), 70);
  VDUNLOAD(third);
}

TEST_F(Triggers, UpgradeDropsRecordsOfSettingsThatAreGoneOrChangedType) {
  struct Case {
    int16_t file;
    std::string_view name, type;
    uint8_t reply;
  };
  const Case cases[] = {{kVdiFile, "asNoSuchSetting", "Int", 3}, {kVdiFile, kA, "Str", 3}, {kVdiFile, kA, "Int", 2},
                        {-149, kA, "Flag", 3},                   {kVdsFile, kA, "Int", 2}, {-150, "asGone", "Int", 3}};
  for (const Case& c : cases) {
    const int16_t table = c.file == -149 ? kVdiFile : c.file == -150 ? kVdsFile : c.file;
    vdClearRecord(table);
    if (table == kVdiFile) vdiRecord().Name = c.name, vdiRecord().Type = c.type;
    else vdsRecord().Name = c.name, vdsRecord().Type = c.type;
    vdPutRecordValue(table, packedInt(5));
    uint8_t reply = 2;
    vdUpgrade(3, c.file, reply);
    EXPECT_EQ(reply, c.reply) << c.file << " " << c.name << " " << c.type;
  }
  EXPECT_EQ(valueOf(kA), 5);  // a vds record that passes is in force at once
  vdClearRecord(kVdsFile);
  vdsRecord().Name = kB;
  vdsRecord().Type = "Int";
  vdPutRecordValue(kVdsFile, packedInt(6));
  uint8_t reply = 2;
  vdUpgrade(7, kVdsFile, reply);
  EXPECT_EQ(valueOf(kB), 6);
  EXPECT_EQ(reply, 2);
}

TEST_F(Triggers, TheUpgradeCommitPurgesGoneSettingsAndResetsChangedTypes) {
  addOverride(kCsh, 100, "asNoSuchSetting", 1);
  ASSERT_TRUE(readDefault("asActiveTicks"));
  vdsRecord().Name = "asGone";
  ZFPUTTHIS(kVdsFile);
  vdClose(kVdsFile);
  ASSERT_TRUE(readDefault(kA));
  vdsRecord().Type = "Str";
  ZFPUTTHIS(kVdsFile);
  vdClose(kVdsFile);
  uint8_t reply = 2;
  vdUpgrade(6, 0, reply);
  EXPECT_EQ(reply, 2);
  ASSERT_EQ(vdOpen(kVdiFile), 0);
  EXPECT_EQ(ZFRECORDS(kVdiFile, 0), 3);
  vdClose(kVdiFile);
  EXPECT_FALSE(readDefault("asGone"));
  vdClose(kVdsFile);
  ASSERT_TRUE(readDefault(kA));
  EXPECT_EQ(vdsRecord().Type, "Int");
  vdClose(kVdsFile);
}

}  // namespace
}  // namespace corvane::vd_test
