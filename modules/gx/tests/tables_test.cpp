// gx's five tables on a real data set: sizes from the declarations, clearing,
// MakeRecord's numbering, the bit-class trigger, the older layouts and the
// hooks answered from the declarations.
#include <gtest/gtest.h>

#include <vector>

#include "modules/common/module.h"
#include "modules/gx/tests/shown_dialogs.h"
#include "modules/gx/tests/tables_fixture.h"
#include "modules/kd/kd.h"
#include "modules/tr/transactions.h"

namespace corvane {
namespace {

using testing::GxTables;

Module& gx() { return *ownerOf(kGxbFile); }

TEST(GxTableSizes, RecordsKeysAndCacheEntriesFromTheDeclarations) {
  struct Case {
    int16_t file;
    int32_t record, cacheEntry;
    int16_t lastField;
    std::vector<int> kinds, keyLengths;
  };
  const Case cases[] = {
      {kGxbFile, 118, 1156, 6, {3, 3, 2, 2}, {4, 36, 36, 64}},
      {kGxhFile, 2421, 7555, 75, {3, 3, 3}, {4, 64, 68}},
      {kGxlFile, 8793, 12903, 82, {3, 7, 1}, {4, 8, 260}},
      {kGxmFile, 96, 1134, 6, {3, 6, 2, 2, 2}, {4, 72, 72, 75, 75}},
      {kGxwFile, 156, 14506, 25, {3, 3, 2, 2, 2}, {4, 109, 38, 109, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ZFLABEL(c.file));
    const TableInfo& table = gxLayer(c.file)->table();
    EXPECT_EQ(ZFRECORDSIZE(c.file), c.record);
    int32_t entry = 0, count = 0;
    zfCacheDepth(c.file, entry, count);
    EXPECT_EQ(entry, c.cacheEntry);
    ASSERT_EQ(table.keyCount(), static_cast<int>(c.kinds.size()));
    EXPECT_EQ(ZFLASTKEY(c.file), table.keyCount());
    for (int key = 1; key <= table.keyCount(); ++key) {
      EXPECT_EQ(zfKeyKindThis(c.file, static_cast<int16_t>(key)), c.kinds[key - 1]) << key;
      EXPECT_EQ(table.keyLength(key), static_cast<uint32_t>(c.keyLengths[key - 1])) << key;
    }
    EXPECT_EQ(zfKeyKindThis(c.file, 0), 0);
    EXPECT_EQ(zfKeyKindThis(c.file, static_cast<int16_t>(table.keyCount() + 1)), 0);
    EXPECT_EQ(gx().DRNEXTFILEFIELD(c.file, static_cast<int16_t>(c.lastField - 1)), c.lastField);
    EXPECT_EQ(gx().DRNEXTFILEFIELD(c.file, c.lastField), 0);
  }
  // The older layouts' records, through the upgrade readers.
  EXPECT_EQ(gx().ZUOLDFILEDO(kGxh2131, kOpRecordSize, 0), 2422);
  EXPECT_EQ(gx().ZUOLDFILEDO(kGxh2132, kOpRecordSize, 0), 2422);
  EXPECT_EQ(gx().ZUOLDFILEDO(kGxl2131, kOpRecordSize, 0), 8793);
  EXPECT_EQ(gx().ZUOLDFILEDO(kGxw2130, kOpRecordSize, 0), 156);
  EXPECT_EQ(ZFKEYNAME(kGxwFile, 3), "UserPendingExecSiteStation");
  EXPECT_EQ(ZFNEXTKEYFIELD(kGxwFile, 1, 0), -2);  // RecNo is gxw's component -2, -1 elsewhere
  EXPECT_EQ(ZFNEXTKEYFIELD(kGxmFile, 5, 0), 3);
  EXPECT_EQ(ZFNEXTKEYFIELD(kGxmFile, 5, 6), 2);
}

// Stopping the program is tested in a fresh process, whatever ran before.
TEST(GxOlderLayouts, OperationsAReaderCannotDoStopTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(gx().ZUOLDFILEDO(kGxh2131, kOpClearRecord, 0), ::testing::ExitedWithCode(1),
              "gxh:21:3:1OldFileDo: ClearRecord attempted");
  EXPECT_EXIT(gx().ZUOLDFILEDO(kGxwFile, kOpLock, 0), ::testing::ExitedWithCode(1), "gxwOldFileDo: Lock attempted");
}

TEST_F(GxTables, ClearLeavesTypedValuesAsFourZeroBytesAndBlanks) {
  const std::string emptyValue = std::string(4, '\0') + std::string(60, ' ');
  for (const uint8_t keepKeys : {0, 1}) {
    gxhRecord().Name = "Colours";
    gxhRecord().Class = 5;
    gxhRecord().Field1 = "Int";
    gxlRecord().Header = 3;
    gxlRecord().Line = 2;
    gxlRecord().KeyField1 = "Str";
    gxlRecord().KeyValue1.assign("red ");
    zfClearRecordThis(kGxhFile, keepKeys);
    zfClearRecordThis(kGxlFile, keepKeys);
    EXPECT_EQ(gxhRecord().Name.str(), keepKeys ? "Colours" : "");
    EXPECT_EQ(gxhRecord().Class, keepKeys ? 5 : 0);
    EXPECT_EQ(gxhRecord().Field1.str(), "");
    EXPECT_EQ(gxhRecord().Value32.view(), emptyValue);
    EXPECT_EQ(gxlRecord().Line, keepKeys ? 2 : 0);
    EXPECT_EQ(gxlRecord().KeyField1.str(), "");  // a key's type field is not a key field
    EXPECT_EQ(gxlRecord().KeyValue1.view().substr(0, 4), keepKeys ? std::string_view("red ") : std::string_view("\0\0\0\0", 4));
    EXPECT_EQ(gxlRecord().Value1.view().substr(0, 6), std::string_view("\0\0\0\0  ", 6));
  }
}

TEST_F(GxTables, MakeRecordNumbersEachTableItsOwnWay) {
  // Headers: a blank name stays blank outside a class (no name key holds it)
  // and in a class that has none; a duplicate becomes "NEW:" and the next
  // number within the class, unless another class has that name already.
  const auto header = [&](int32_t headerClass, std::string_view name) {
    zfClearRecordThis(kGxhFile, 0);
    gxhRecord().Class = headerClass;
    gxhRecord().Name = name;
    EXPECT_EQ(reserve(kGxhFile), 0);
    return gxhRecord().Name.str();
  };
  EXPECT_EQ(header(7, ""), "");
  EXPECT_EQ(header(7, ""), "NEW:0001");
  EXPECT_EQ(header(8, ""), "");
  EXPECT_EQ(header(8, ""), "NEW:0002");  // NEW:0001 of class 7 holds the name
  EXPECT_EQ(header(0, "Colours"), "Colours");
  EXPECT_EQ(header(0, "COLOURS"), "NEW:0003");
  EXPECT_EQ(header(0, ""), "");
  EXPECT_EQ(header(0, ""), "");

  // Lines: the next number of the header, also after a gap.
  for (const int32_t header : {1, 1, 1, 2}) {
    zfClearRecordThis(kGxlFile, 0);
    gxlRecord().Header = header;
    gxlRecord().Line = 1;
    ASSERT_EQ(reserve(kGxlFile), 0);
  }
  EXPECT_EQ(gxlRecord().Line, 1);
  // Bits: a taken bit moves past the class's highest; a free one stays.
  for (const int32_t bit : {0, 1, 2, 3, 2, 9}) {
    zfClearRecordThis(kGxbFile, 0);
    gxbRecord().Class = "Group";
    gxbRecord().Bit = bit;
    gxbRecord().Protected = 1;  // no thirty bits from the trigger
    ASSERT_EQ(reserve(kGxbFile), 0);
  }
  EXPECT_EQ(gxbRecord().Bit, 9);
  gxbRecord().Bit = 2;
  zfMakeRecordThis(kGxbFile);
  EXPECT_EQ(gxbRecord().Bit, 10);
  // Record lists: the next sequence of the user's list, whatever the buffer held.
  for (const auto& [user, name] : {std::pair{1, "MRU"}, {1, "MRU"}, {2, "MRU"}, {1, "Saved"}}) {
    zfClearRecordThis(kGxmFile, 0);
    gxmRecord().User = user;
    gxmRecord().Name = name;
    gxmRecord().Sequence = 40;
    ASSERT_EQ(reserve(kGxmFile), 0);
  }
  EXPECT_EQ(gxmRecord().Sequence, 1);
  gxmRecord().User = 1;
  gxmRecord().Name = "MRU";
  zfMakeRecordThis(kGxmFile);
  EXPECT_EQ(gxmRecord().Sequence, 3);
  // Window layouts: a second layout of a user, window, site and station gets a station "NEW:0001".
  for (const char* expected : {"PC1", "NEW:0001", "NEW:0002"}) {
    zfClearRecordThis(kGxwFile, 0);
    gxwRecord().User = 4;
    gxwRecord().Window = "mchView";
    gxwRecord().Site = 1;
    gxwRecord().Station = "PC1";
    ASSERT_EQ(reserve(kGxwFile), 0);
    EXPECT_EQ(gxwRecord().Station.str(), expected);
  }
  gxwRecord().Site = 2;  // another site: the station is free
  gxwRecord().Station = "PC1";
  zfMakeRecordThis(kGxwFile);
  EXPECT_EQ(gxwRecord().Station.str(), "PC1");
}

// The class's bits: their numbers and names in key order.
std::string bitsOf(std::string_view className) {
  std::string seen;
  zfClearRecordThis(kGxbFile, 0);
  gxLayer(kGxbFile)->record<gxb::Record>().Class = className;
  gxLayer(kGxbFile)->record<gxb::Record>().Bit = 1;
  zfSetKeyThis(kGxbFile, gxb::ClassBitKey);
  for (ZFNEXTTHIS(kGxbFile); errorCode() == 0; ZFNEXTTHIS(kGxbFile)) {
    const gxb::Record& bit = gxLayer(kGxbFile)->record<gxb::Record>();
    if (!equalsFolded(bit.Class.clipped(), className)) break;
    seen += std::to_string(static_cast<int32_t>(bit.Bit)) + ":" + bit.Name.str() + ";";
  }
  return seen;
}

TEST_F(GxTables, TheClassTriggerKeepsAClassAndItsBitsTogether) {
  gxbRecord().Class = "Review";
  gxbRecord().Name = "Review options";
  ASSERT_EQ(add(kGxbFile), 0);
  EXPECT_EQ(zfWhenDispatch(kGxbFile, 14), 0);  // after add: thirty bits
  const std::string bits = bitsOf("Review");
  EXPECT_TRUE(bits.starts_with("1:Option 1;2:Option 2;")) << bits;
  EXPECT_TRUE(bits.ends_with("30:Option 30;")) << bits;
  EXPECT_EQ(ZFRECORDS(kGxbFile, 0), 31);

  // A rename carries the bits with it.
  zfClearRecordThis(kGxbFile, 0);
  gxbRecord().RecNo = 1;
  ZFGETTHIS(kGxbFile, 1);
  gxbRecord().Class = "Check";
  EXPECT_EQ(zfWhenDispatch(kGxbFile, 15), 0);
  ZFPUTTHIS(kGxbFile);
  EXPECT_EQ(zfWhenDispatch(kGxbFile, 17), 0);
  EXPECT_EQ(gxbRecord().Class.str(), "Check");  // the caller's buffer is its own again
  EXPECT_EQ(bitsOf("Review"), "");
  EXPECT_EQ(bitsOf("Check"), bits);

  // After a delete the bits go too.
  gxbRecord().RecNo = 1;
  ZFGETTHIS(kGxbFile, 1);
  EXPECT_EQ(zfWhenDispatch(kGxbFile, 19), 0);
  zfDeleteThis(kGxbFile);
  EXPECT_EQ(zfWhenDispatch(kGxbFile, 20), 0);
  EXPECT_EQ(ZFRECORDS(kGxbFile, 0), 0);
}

TEST_F(GxTables, AProtectedClassCanBeNeitherDeletedNorRenamed) {
  gxbRecord().Class = "Group";
  gxbRecord().Name = "Group options";
  gxbRecord().Protected = 1;
  ASSERT_EQ(add(kGxbFile), 0);
  EXPECT_EQ(zfWhenDispatch(kGxbFile, 14), 0);
  EXPECT_EQ(ZFRECORDS(kGxbFile, 0), 1);  // a protected class brings its own bits

  for (const bool rename : {false, true}) {
    TRPREPARE("Class");
    TRINCLUDE(kGxbFile, 2);
    TRBEGIN(1);
    gxbRecord().RecNo = 1;
    ZFGETTHIS(kGxbFile, 1);
    if (rename) {
      gxbRecord().Class = "Groups";
      EXPECT_EQ(zfWhenDispatch(kGxbFile, 15), -13);
    } else {
      EXPECT_EQ(zfWhenDispatch(kGxbFile, 19), -13);
    }
    EXPECT_EQ(TRABORTED(), -13);
    testing::ShownDialogs shown;
    EXPECT_EQ(TREND(), -13);
    ASSERT_EQ(shown.messages().size(), 1u);
    EXPECT_NE(shown.messages()[0].text.find(rename ? "Group options cannot be renamed" : "Group options cannot be deleted"),
              std::string::npos)
        << shown.messages()[0].text;
  }
  EXPECT_EQ(zfWhenDispatch(kGxwFile, 17), 0);
}

TEST(GxTriggers, AStageOutsideOneToTwentyStopsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(zfWhenDispatch(kGxbFile, 21), ::testing::ExitedWithCode(1), "gxbWhenUpdate: Unrecognised OpCode:21");
  EXPECT_EXIT(zfWhenDispatch(kGxwFile, 0), ::testing::ExitedWithCode(1), "gxwWhenUpdate: Unrecognised OpCode:0");
}

TEST_F(GxTables, OlderLayoutsAreCarriedOverByName) {
  // A header of 21.3.1: its class text becomes a code on its way through 21.3.2.
  TableLayer& oldest = *gxLayer(kGxh2131);
  oldest.buffer().clear();
  gxh_21_3_1::Record& old = oldest.record<gxh_21_3_1::Record>();
  old.RecNo = 12;
  old.Name = "Sizes";
  old.Class = "SIZES";
  old.Field3 = "Int";
  old.Value3.assign(std::string("\x07\0\0\0 ", 5));
  std::memcpy(oldest.buffer().at(oldest.table().memos()[1]), "big", 3);
  zfClearRecordThis(kGxhFile, 0);
  uint8_t reply = 2;
  gx().ZUCOPYRECORD(1, kGxh2131);
  gx().ZUCOPYRECORD(4, kGxh2131);
  gx().UPGRADE(3, kGxh2131, reply);
  gx().UPGRADE(3, kGxh2132, reply);
  EXPECT_EQ(reply, 2);
  EXPECT_EQ(gxhRecord().RecNo, 12);
  EXPECT_EQ(gxhRecord().Name.str(), "Sizes");
  EXPECT_EQ(gxhRecord().Class, KDLEGACYCODE("SIZES"));
  EXPECT_EQ(KDLEGACYCODE("SIZES"), 'S' | 'I' << 8 | 'Z' << 16 | 'E' << 24);
  EXPECT_EQ(gxhRecord().Field3.str(), "Int");
  EXPECT_EQ(gxhRecord().Value3.view().substr(0, 5), std::string_view("\x07\0\0\0 ", 5));
  EXPECT_EQ(gx().DRGETFILEFIELD(kGxhFile, 2).substr(0, 4), "big ");

  // A window layout of 21.3.0: its fields in another order, its memos but FieldOptions.
  TableLayer& window = *gxLayer(kGxw2130);
  window.buffer().clear();
  gxw_21_3_0::Record& oldWindow = window.record<gxw_21_3_0::Record>();
  oldWindow.Window = "mchView";
  oldWindow.Site = 3;
  oldWindow.XPos = -1;
  oldWindow.LastTab2 = 6;
  std::memcpy(window.buffer().at(window.table().memos()[4]), "a=1", 3);  // Options
  zfClearRecordThis(kGxwFile, 0);
  gx().DRPUTFILEFIELD(kGxwFile, 25, "kept");
  gx().ZUCOPYRECORD(1, kGxw2130);
  EXPECT_EQ(gxwRecord().Window.str(), "mchView");
  EXPECT_EQ(gxwRecord().Site, 3);
  EXPECT_EQ(gxwRecord().XPos, -1);
  EXPECT_EQ(gxwRecord().LastTab2, 6);
  EXPECT_EQ(clip(gx().DRGETFILEFIELD(kGxwFile, 24)), "a=1");
  EXPECT_EQ(clip(gx().DRGETFILEFIELD(kGxwFile, 25)), "kept");
}

TEST_F(GxTables, LinksPartsAndFieldAccessFromTheDeclarations) {
  // Relations in order, then the end.
  gxwRecord().User = 4;
  gxwRecord().Layout = 9;
  std::string relation;
  uint8_t kind = 0;
  int16_t donor = 0;
  int32_t value = 0;
  std::string label, walk;
  while (gx().LSGETNEXTFK(kGxwFile, relation, kind, donor, value, label) == 2)
    walk += relation + "/" + std::to_string(kind) + "/" + std::to_string(donor) + "/" + std::to_string(value) + ";";
  EXPECT_EQ(walk, "User/2/7/4;Layout/2/69/9;");
  EXPECT_EQ(relation, "");
  relation.clear();
  EXPECT_EQ(gx().LSGETNEXTFK(kGxbFile, relation, kind, donor, value, label), 1);
  EXPECT_EQ(gx().LSGETRELKEYTYPE(kGxhFile, "Class"), 5);
  EXPECT_EQ(gx().LSGETRELKEY(kGxhFile, "Class"), 3);
  EXPECT_EQ(gx().LSGETRELKEY(kGxwFile, "Layout"), 5);
  EXPECT_EQ(gx().LSGETRELKEYTYPE(kGxlFile, "header"), 0);  // names compare exactly
  EXPECT_EQ(gx().LSGETFKFILE(kGxmFile, "User"), "asu");
  gx().DRSETPARENT(kGxlFile, 17);
  EXPECT_EQ(gx().LSGETFK(kGxlFile, "Header"), 17);
  gx().DRSETPARENT(kGxwFile, 17);
  EXPECT_EQ(gxwRecord().User, 4);
  gx().DRSETNAME(kGxhFile, "Named");
  EXPECT_EQ(gxhRecord().Name.str(), "Named");

  std::string holders;
  int16_t holder = 0;
  while (gx().LSNEXTHOLDERFILE(kGxhFile, holder)) holders += std::to_string(holder) + " ";
  EXPECT_EQ(holders, "41 46 66 68 81 ");
  EXPECT_EQ(holder, 0);

  std::string part, bytes, parts;
  while (gx().TRGETNEXTPART(kGxhFile, part, bytes)) parts += part + ":" + std::to_string(bytes.size()) + " ";
  EXPECT_EQ(parts, "Record:2421 DescripS:1024 BigValuW:1024 BigValuX:1024 BigValuY:1024 BigValuZ:1024 ");
  part.clear();
  EXPECT_FALSE(gx().TRGETNEXTPART(kGxwFile, part, bytes));
  gx().TRPUTPART(kGxmFile, "Notes", "a note");
  EXPECT_EQ(clip(gx().DRGETFILEFIELD(kGxmFile, 1)), "a note");

  // Field types: a value field is declared as typed by another field.
  gxlRecord().Field2 = "Date";
  EXPECT_EQ(gx().DRISFILEFIELD(kGxlFile, 52), kTypeUnknown);
  EXPECT_EQ(gx().DRISFILEFIELD(kGxlFile, 16), kTypeTypeNam);
  EXPECT_EQ(gx().DRFILEFIELDTYPE(kGxlFile, 52), kTypeDate);
  EXPECT_EQ(gx().DRFILEFIELDTYPE(kGxlFile, 5), kTypeGHeader);
  EXPECT_EQ(gx().DRFILEFIELDTYPE(kGxbFile, 7), 0);
  EXPECT_EQ(gx().DRFILEFIELDTYPE(kGxwFile, 26), 0);
  gxbRecord().Protected = 1;
  gxwRecord().Maximised = 1;
  EXPECT_EQ(gx().DRGETFILEFIELD(kGxbFile, 5), std::string("\1\0\0\0", 4));
  EXPECT_EQ(gx().DRGETFILEFIELD(kGxwFile, 9), std::string("\1", 1));
  EXPECT_EQ(gx().DRGETFILEFIELD(kGxwFile, 26), "");
  // gxw keeps no write mark.
  zfPutWriteMark(kGxwFile, 80000, 100, 5, 3);
  int32_t date = 1, clock = 1, serial = 1;
  uint8_t site = 1;
  ZFGETWRITEMARK(kGxwFile, date, clock, serial, site);
  EXPECT_EQ(site, 0);
  EXPECT_EQ(zfRecordName(kGxmFile, 0), "0");
  gxwRecord().Window = " mchView ";
  EXPECT_EQ(zfRecordName(kGxwFile, 0), "mchView");
}

}  // namespace
}  // namespace corvane
