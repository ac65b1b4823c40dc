// Stored defaults of one record read and written without loading a level, the
// type DefNam, and the module's run table.
#include "modules/gx/tests/shown_dialogs.h"
#include "modules/vd/tests/defaults_fixture.h"
#include "modules/zv/entry_points.h"
#include "modules/zv/type_dispatch.h"

namespace corvane::vd_test {
namespace {

class RecordAccess : public Defaults {
 protected:
  static int32_t get(int16_t file, int32_t record, std::string_view name, std::string* description = nullptr) {
    int32_t value = -1;
    EXPECT_EQ(VDGETDEFAULT(file, record, name, value, 0, description), 0);
    return value;
  }
  static int32_t update(int16_t file, int32_t record, std::string_view name, int32_t value,
                        std::optional<std::string_view> description = std::nullopt) {
    return VDUPDATEDEFAULT(file, record, name, value, description, 0);
  }
  static int32_t instanceCount(int16_t file, int32_t record) {
    std::vector<std::string> names;
    EXPECT_EQ(VDGETINSTANCEDEFAULTS(file, record, names), 0);
    return static_cast<int32_t>(names.size());
  }
};

TEST_F(RecordAccess, ReadsFallBackToTheSystemValueAndWritesKeepOrBlankTheDescription) {
  ASSERT_EQ(update(0, 0, kA, 5, "system"), 0);
  std::string description;
  EXPECT_EQ(get(0, 0, kA, &description), 5);
  EXPECT_EQ(clip(description), "system");
  EXPECT_EQ(get(kCsh, 100, kA), 5);  // no override: the system value

  ASSERT_EQ(update(kCsh, 100, kA, 7), 0);  // a new record: blank description
  EXPECT_EQ(get(kCsh, 100, kA, &description), 7);
  EXPECT_EQ(clip(description), "");
  ASSERT_EQ(update(kCsh, 100, kA, 8, "mine"), 0);
  ASSERT_EQ(update(kCsh, 100, kA, 9), 0);  // left out: kept
  EXPECT_EQ(get(kCsh, 100, kA, &description), 9);
  EXPECT_EQ(clip(description), "mine");
  EXPECT_EQ(get(kCsh, 200, kA), 5);
  EXPECT_EQ(get(0, 0, kA), 5);

  // Making a default never changes one that is there.
  int32_t other = 99;
  VDMAKEDEFAULT(kCsh, 100, kA, other, std::nullopt, 0);
  EXPECT_EQ(get(kCsh, 100, kA), 9);
  VDMAKEDEFAULT(kCsh, 100, kB, other, "made", 0);
  EXPECT_EQ(get(kCsh, 100, kB, &description), 99);
  EXPECT_EQ(clip(description), "made");

  std::vector<std::string> names;
  ASSERT_EQ(VDGETINSTANCEDEFAULTS(kCsh, 100, names), 0);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(clip(names[0]), kA);
  EXPECT_EQ(clip(names[1]), kB);
}

TEST_F(RecordAccess, UnknownSettingsAndMissingSystemRecordsAreRefused) {
  testing::ShownDialogs shown;
  int32_t value = 0;
  EXPECT_EQ(VDGETDEFAULT(0, 0, "noSuchSetting", value, 0), -9);
  EXPECT_EQ(VDUPDATEDEFAULT(kCsh, 1, "noSuchSetting", value, std::nullopt, 0), -9);
  ASSERT_EQ(shown.errors().size(), 2u);
  EXPECT_EQ(shown.errors()[0].cause, "vdGetDefault: Unknown default [noSuchSetting]");
  EXPECT_EQ(shown.errors()[1].cause, "vdUpdateDefault: Unknown default [noSuchSetting]");
  VDMAKEDEFAULT(kCsh, 1, "noSuchSetting", value, std::nullopt,
                0);  // silently nothing
  EXPECT_EQ(instanceCount(kCsh, 1), 0);

  // The system level writes only a record that is there; an owner's is created.
  ASSERT_TRUE(readDefault(kC));
  zfDeleteThis(kVdsFile);
  ASSERT_EQ(errorCode(), 0);
  vdClose(kVdsFile);
  EXPECT_NE(update(0, 0, kC, 3), 0);
  EXPECT_EQ(update(kCsh, 1, kC, 3), 0);
  EXPECT_EQ(get(kCsh, 1, kC), 3);
}

// A record of a type the catalogue no longer gives the setting: read by its own
// type.
TEST_F(RecordAccess, ValuesAreReadByTheStoredType) {
  ASSERT_EQ(vdOpen(kVdiFile), 0);
  vdClearRecord(kVdiFile);
  vdi::Record& vdi = vdiRecord();
  vdi.RecNo = vdNextRecNo(kVdiFile);
  vdi.File = "csh";
  vdi.Rec = 100;
  vdi.Name = kA;
  vdi.Type = "Short";
  vdPutRecordValue(kVdiFile, std::string("\x2c\x01", 2));  // 300
  ZFADDTHIS(kVdiFile);
  ASSERT_EQ(errorCode(), 0);
  vdClose(kVdiFile);

  EXPECT_EQ(get(kCsh, 100, kA), 300);
  FixedBytes<64> raw;
  ASSERT_EQ(VDGETDEFAULT(kCsh, 100, kA, raw, 1), 0);
  EXPECT_EQ(std::string(raw.view().substr(0, 3)), std::string("\x2c\x01 ", 3));
}

// Stored values reach the values in force only through the triggers, which
// follow the station's own levels (here the site's, loaded at start).
TEST_F(RecordAccess, WritesForTheSiteTakeEffectThroughTheTriggers) {
  startStation();
  EXPECT_EQ(valueOf(kA), 10);
  ASSERT_EQ(update(kTrs, 1, kA, 44), 0);
  EXPECT_EQ(valueOf(kA), 44);
  ASSERT_EQ(update(kTrs, 9, kA, 55), 0);  // another site: not loaded
  EXPECT_EQ(valueOf(kA), 44);
  EXPECT_EQ(VDPURGE(kTrs, 1), 0);
  EXPECT_EQ(valueOf(kA), 0);
}

TEST_F(RecordAccess, PurgeRemovesOnlyTheOwnersRecords) {
  ASSERT_EQ(update(kCsh, 100, kA, 1), 0);
  ASSERT_EQ(update(kCsh, 100, kB, 2), 0);
  ASSERT_EQ(update(kCsh, 200, kA, 3), 0);
  EXPECT_EQ(VDPURGE(0, 100), 0);
  EXPECT_EQ(VDPURGE(kCsh, 0), 0);
  EXPECT_EQ(instanceCount(kCsh, 100), 2);
  EXPECT_EQ(VDPURGE(kCsh, 100), 0);
  EXPECT_EQ(instanceCount(kCsh, 100), 0);
  EXPECT_EQ(instanceCount(kCsh, 200), 1);
}

TEST_F(RecordAccess, NamesAndRecordNumbers) {
  const int32_t recNo = VDDEFNAM2RECNO(kA);
  ASSERT_NE(recNo, 0);
  EXPECT_EQ(VDDEFNAM2RECNO("noSuchSetting"), 0);
  std::string name;
  EXPECT_EQ(VDRECNO2NAME(recNo, &name),
            kA);  // a new data set's mnemonic is the name
  EXPECT_EQ(clip(name), kA);
  EXPECT_EQ(VDRECNO2NAME(0x7fff0000, &name), "Unknown!");
  EXPECT_EQ(name, "");
  ASSERT_TRUE(readDefault(kB));
  vdClose(kVdsFile);
  EXPECT_EQ(VDRECNO2NAME(0, &name), kB);  // the record in the buffer
  EXPECT_TRUE(vdIsKnownDefault(kA));
  EXPECT_FALSE(vdIsKnownDefault("noSuchSetting"));
}

// ---- DefNam
class DefNam : public Defaults {
 protected:
  static void setMnemonic(std::string_view name, std::string_view mnemonic) {
    ASSERT_TRUE(readDefault(name));
    vdsRecord().Mnemonic = mnemonic;
    ZFPUTTHIS(kVdsFile);
    ASSERT_EQ(errorCode(), 0);
    vdClose(kVdsFile);
  }
};

TEST_F(DefNam, IsShownAndTypedAsTheMnemonic) {
  setMnemonic(kA, "Login tries");
  setMnemonic(kB, "Login tries");
  setMnemonic(kC, "Hidden ticks");
  // The first record of the shared mnemonic in the key's order.
  ASSERT_EQ(vdOpen(kVdsFile), 0);
  vdClearRecord(kVdsFile);
  vdsRecord().Mnemonic = "Login tries";
  zfSetKeyThis(kVdsFile, vds::MnemonicKey);
  ZFNEXTTHIS(kVdsFile);
  const std::string first(clip(vdsRecord().Name.view()));
  vdClose(kVdsFile);

  struct Case {
    std::string typed;
    bool valid;
    std::string name;
  };
  for (const Case& c : {Case{"hidden TICKS", true, std::string(kC)}, Case{"LOGIN TRIES", true, first},
                        Case{std::string(kC), false, ""}, Case{"", false, ""}}) {
    SCOPED_TRACE(c.typed);
    testing::ShownDialogs shown;
    std::string text = c.typed, value = "old";
    EXPECT_EQ(ZVDEFORMAT(kTypeDefNam, text, value), c.valid);
    EXPECT_EQ(clip(value), c.name);
    EXPECT_EQ(shown.messages().empty(), c.valid);
  }

  std::string name(kC), text;
  EXPECT_TRUE(moduleById("vd").GETINFO(kTypeDefNam, name, &text, nullptr));
  EXPECT_EQ(clip(text), "Hidden ticks");
  std::string missing = "noSuchSetting";
  text = "old";
  EXPECT_FALSE(moduleById("vd").GETINFO(kTypeDefNam, missing, &text, nullptr));
  EXPECT_EQ(text, "");
  std::string info = "x";
  EXPECT_TRUE(moduleById("vd").GETINFO(kTypeDefNam, missing, nullptr, &info));
  EXPECT_EQ(info, "");
  std::string padded = std::string(kA) + "   ";
  EXPECT_EQ(ZVMAKESYMBOLS(kTypeDefNam, padded), kA);
  EXPECT_EQ(moduleById("vd").MAKEPACKED(kTypeDefNam, padded), kA);

  // An instance default's record name shows the setting as users know it.
  vdClearRecord(kVdiFile);
  vdiRecord().File = "csh";
  vdiRecord().Rec = 100;
  vdiRecord().Name = kC;
  EXPECT_TRUE(moduleById("vd").ZFRECORDNAME(kVdiFile, 0).ends_with(",Hidden ticks"));
}

// ---- The run table
std::string run(uint8_t op, std::string name, int16_t count, std::vector<std::string>& params, int32_t& result,
                std::string* kind = nullptr) {
  result = moduleById("vd").RUN(op, name, count, params, kind);
  return name;
}

TEST_F(Defaults, RunListsDescribesAndRunsByName) {
  std::vector<std::string> none, names;
  int32_t result = 0;
  for (std::string name = run(1, "", 0, none, result); !name.empty(); name = run(1, name, 0, none, result))
    names.push_back(name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"vdiView", "vdsEditOne", "vdsView", "vdLoad", "vdUnLoad", "vdEdit", "vdEdit:Up",
                                      "vdEditDefNam", "vdModuleEdit", "vdSetConstraints", "vdsView:Up"}));

  testing::ShownDialogs shown;
  std::string kind;
  std::vector<std::string> slots(3, "x");
  run(2, "vdLoad", 2, slots, result, &kind);
  EXPECT_EQ(result, -9);
  run(2, "VDLOAD", 3, slots, result, &kind);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(kind, "FUNC");
  EXPECT_EQ(slots, (std::vector<std::string>{"-46", "2", "170"}));
  run(2, "vdUnLoad", 1, slots, result, &kind);
  EXPECT_EQ(std::tie(result, kind, slots[0]), std::make_tuple(0, std::string("PROC"), std::string("46")));
  run(2, "vdNothing", 3, slots, result, &kind);
  EXPECT_EQ(std::tie(result, kind), std::make_tuple(-12, std::string("????")));
  EXPECT_EQ(slots, (std::vector<std::string>{"0", "0", "0"}));
  run(4, "vdsView", 3, slots, result);
  EXPECT_EQ(slots, (std::vector<std::string>{"System Defaults", "P", "View/Modify the system level defaults"}));

  run(3, "vdLoad", 2, slots, result);
  EXPECT_EQ(result, -9);
  run(3, "vdModuleEdit", 0, none, result);
  EXPECT_EQ(result, -13);
  run(3, "vdWhat", 0, none, result);
  EXPECT_EQ(result, -13);
  run(9, "vdLoad", 0, none, result);
  EXPECT_EQ(result, -9);
  run(4, "vdLoad", 2, slots, result);
  EXPECT_EQ(result, -13);
  run(3, "vdsEditOne", 0, none, result);  // no DefNam message waits
  EXPECT_EQ(result, 0);
  std::vector<std::string> causes;
  for (const testing::ShownError& error : shown.errors()) causes.push_back(error.cause);
  EXPECT_EQ(causes,
            (std::vector<std::string>{
                "vdRun:vdLoad needs space for 3 parameters.", "vdRun:vdLoad: Needs 3 parameters. Given 2",
                "vdRun:vdModuleEdit: Cannot be executed symbolically", "vdRun: Called with illegal FuncName [vdWhat]",
                "vdRun: Called with illegal OpCode [9]", "vdRun:Describe: Must have 3 parameters",
                "vdsEditOne: Must be passed a message that is a DefNam"}));
}

TEST_F(Defaults, RunLoadsTheSameOwnerOnceAndUnloadsByHandle) {
  startStation();
  const int32_t before = valueOf(kC);
  int32_t result = 0;
  const int16_t file = kCsh;
  const int32_t record = 100;
  std::vector<std::string> params{"", std::string(reinterpret_cast<const char*>(&file), 2),
                                  std::string(reinterpret_cast<const char*>(&record), 4)};
  run(3, "vdLoad", 3, params, result);
  ASSERT_EQ(result, 0);
  const std::string handle = params[0];
  ASSERT_EQ(handle.size(), 4u);
  EXPECT_EQ(valueOf(kC), 32);
  run(3, "vdLoad", 3, params, result);
  EXPECT_EQ(params[0], handle);
  std::vector<std::string> unload{handle};
  run(3, "vdUnLoad", 1, unload, result);
  run(3, "vdUnLoad", 1, unload, result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(valueOf(kC), before);

  // Pre-initialising forgets every level but keeps the values.
  run(3, "vdLoad", 3, params, result);
  EXPECT_TRUE(moduleById("vd").PREINIT());
  EXPECT_TRUE(vdLoadList.empty());
  EXPECT_EQ(vdLoadInstance, 0);
}

}  // namespace
}  // namespace corvane::vd_test
