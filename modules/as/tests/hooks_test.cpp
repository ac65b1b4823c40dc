// The as module's table hooks: every family reaches each of its eight tables
// by file number and answers the declared differences (relations, holders,
// record parts, field access, names, the copy of a 21.3.0 record); any other
// file number gets the answers of a file that is not the module's.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "modules/as/as.h"
#include "modules/as/glob.h"
#include "modules/common/module.h"
#include "modules/common/modules.h"
#include "modules/zf/zf.h"

namespace corvane {
namespace {

std::string fourBytes(int32_t value) { return std::string(reinterpret_cast<const char*>(&value), sizeof value); }

TEST(AsHooks, EveryFamilyReachesEachTable) {
  struct Table {
    int16_t file;
    int32_t cacheEntry;
    bool parts;  // record-image parts
  };
  // asu's entry is 96 bytes larger than 1323: its password holds a hash.
  const Table tables[] = {{kAsaFile, 579, true},  {kAscFile, 1074, true}, {kAsdFile, 1139, true},
                          {kAsfFile, 1130, true}, {kAslFile, 109, true},  {kAspFile, 262, true},
                          {kAsuFile, 1419, true}, {kAswFile, 119, false}};
  Module& as = asModule();
  for (const Table& table : tables) {
    SCOPED_TRACE(ZFLABEL(table.file));
    EXPECT_EQ(ownerOf(table.file), &as);
    const auto size = static_cast<int32_t>(asTable(table.file).recordSize());
    EXPECT_EQ(as.ZFFILEDO(table.file, kOpRecordSize, 0), size);
    EXPECT_EQ(as.ZUOLDFILEDO(table.file, kOpRecordSize, 0), size);
    EXPECT_EQ(as.ZFKEYDO(kKeyName, table.file, 1, 0), "RecNoKey");
    int32_t entry = 0;
    int32_t records = -1;
    as.ZFCACHEDEPTH(table.file, entry, records);
    EXPECT_EQ(entry, table.cacheEntry);
    EXPECT_EQ(as.ZFFILEPOP(table.file, 0), kStackEmpty);
    EXPECT_EQ(as.DRNEXTFILEFIELD(table.file, 0), 1);
    EXPECT_NE(as.GXFIELDNAME(table.file, 1), "");
    int16_t holder = 0;
    EXPECT_TRUE(as.LSNEXTHOLDERFILE(table.file, holder));
    std::string part;
    std::string value;
    EXPECT_EQ(as.TRGETNEXTPART(table.file, part, value), table.parts);
    if (table.parts) {
      EXPECT_EQ(part, "Record");
      EXPECT_EQ(value.size(), asTable(table.file).recordSize());
    }
  }
}

TEST(AsHooks, OtherFileNumbersGetTheNeutralAnswers) {
  Module& as = asModule();
  // 9 and 10 are the badge tables, which are not built yet.
  for (const int16_t file : {int16_t{0}, int16_t{9}, int16_t{10}, int16_t{11}, int16_t{139}, int16_t{-4}}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(as.ZFFILEDO(file, kOpRecordSize, 0), 0);
    EXPECT_EQ(as.ZUOLDFILEDO(file, kOpRecordSize, 0), 0);
    EXPECT_EQ(as.ZFRECORDNAME(file, 0), "!");
    EXPECT_EQ(as.ZFFILEPOP(file, 0), kUnknownFileId);
    EXPECT_EQ(as.ZFFILEPUSH(file, 0), kUnknownFileId);
    EXPECT_EQ(as.ZFFILEPOSITION(file, 1), "0");
    int32_t entry = 7;
    int32_t records = 8;
    as.ZFCACHEDEPTH(file, entry, records);
    EXPECT_EQ(entry, 7);
    EXPECT_EQ(records, 8);
    EXPECT_EQ(as.DRFILEFIELDTYPE(file, 1), 0);
    EXPECT_EQ(as.DRGETFILEFIELD(file, 1), "");
    EXPECT_EQ(as.GXFIELDNAME(file, 1), "");
    EXPECT_EQ(as.GXFIELDNUMBER(file, "User"), 0);
    EXPECT_EQ(as.LSGETRELKEYTYPE(file, "User"), 0);
    std::string relation = "x";
    std::string label = "lbl";
    uint8_t kind = 9;
    int16_t donor = 9;
    int32_t recNo = 9;
    EXPECT_EQ(as.LSGETNEXTFK(file, relation, kind, donor, recNo, label), 1);
    EXPECT_EQ(relation + label + std::to_string(kind + donor + recNo), "xlbl27");
    int16_t holder = 5;
    EXPECT_FALSE(as.LSNEXTHOLDERFILE(file, holder));
    EXPECT_EQ(holder, 5);
    std::string part;
    std::string value;
    EXPECT_FALSE(as.TRGETNEXTPART(file, part, value));
    EXPECT_FALSE(as.TRMAKEUNIQUE(file, 0));
  }
  // The older layouts of 21.3.0 answer under their old-file numbers.
  EXPECT_EQ(as.ZUOLDFILEDO(kAsl2130, kOpRecordSize, 0), 95);
  EXPECT_EQ(as.ZUOLDFILEDO(kAsu2130, kOpRecordSize, 0), 285);
  EXPECT_EQ(as.ZUOLDFILEDO(kAsw2130, kOpRecordSize, 0), 105);
}

TEST(AsHooks, TheLoggedInUserIsTheOnlyGlobalReadByName) {
  Module& as = asModule();
  as_glob.ASUSERRECNO = 42;
  std::string value = "kept";
  as.DRGETGLOBALVALUE("asUserRecNo  ", value);
  EXPECT_EQ(value, fourBytes(42));
  value = "kept";
  as.DRGETGLOBALVALUE("trSiteRecNo", value);
  EXPECT_EQ(value, "kept");
  as_glob.ASUSERRECNO = 0;
}

TEST(AsHooks, RelationsOfAnExceptionNameTheUserThenTheObjectsTable) {
  Module& as = asModule();
  asc::Record& record = asLayer(kAscFile).record<asc::Record>();
  as.ZFFILEDO(kAscFile, kOpClearRecord, 0);
  record.User = 3;
  record.ObjectType = "asd";
  record.ObjectName = 5;

  struct Step {
    std::string name;
    uint8_t kind;
    int16_t donor;
    int32_t recNo;
    std::string label;
    uint8_t result;
  };
  const std::vector<Step> steps{{"User", 1, kAsuFile, 3, "", 2}, {"ObjectVH", 1, 0, 5, "asd", 3}, {"", 0, 0, 0, "asd", 1}};
  std::string relation;
  std::string label;
  for (const Step& step : steps) {
    uint8_t kind = 9;
    int16_t donor = 9;
    int32_t recNo = 9;
    EXPECT_EQ(as.LSGETNEXTFK(kAscFile, relation, kind, donor, recNo, label), step.result);
    EXPECT_EQ(relation, step.name);
    EXPECT_EQ(kind, step.kind);
    EXPECT_EQ(donor, step.donor);
    EXPECT_EQ(recNo, step.recNo);
    EXPECT_EQ(label, step.label);
  }

  EXPECT_EQ(as.LSGETRELKEYTYPE(kAscFile, "User"), 1);
  EXPECT_EQ(as.LSGETRELKEYTYPE(kAscFile, "ObjectVH "), 3);
  EXPECT_EQ(as.LSGETRELKEY(kAscFile, "User"), asc::UserObjectKey);
  EXPECT_EQ(as.LSGETRELKEY(kAscFile, "ObjectVH"), asc::ObjectUserKey);
  EXPECT_EQ(as.LSGETFKFILE(kAscFile, "User"), "asu");
  EXPECT_EQ(as.LSGETFKFILE(kAscFile, "ObjectVH"), "asd");
  EXPECT_EQ(as.LSGETFK(kAscFile, "ObjectVH"), 5);
  EXPECT_EQ(as.LSGETFK(kAscFile, "Other"), 0);
  as.LSSETFKFILE(kAscFile, "ObjectVH", "asp");
  as.LSSETFKFILE(kAscFile, "User", "xxx");
  EXPECT_EQ(record.ObjectType.clipped(), "asp");
  as.LSSETFK(kAscFile, "ObjectVH", 8);
  // The parent is the user, never the object.
  as.DRSETPARENT(kAscFile, 11);
  EXPECT_EQ(static_cast<int32_t>(record.User), 11);
  EXPECT_EQ(static_cast<int32_t>(record.ObjectName), 8);

  // The protected objects' tables hold no relations; exceptions may link to them.
  std::string none;
  uint8_t kind = 0;
  int16_t donor = 0;
  int32_t recNo = 0;
  EXPECT_EQ(as.LSGETNEXTFK(kAsdFile, none, kind, donor, recNo, label), 1);
  std::vector<int16_t> holders;
  for (int16_t holder = 0; as.LSNEXTHOLDERFILE(kAsfFile, holder);) holders.push_back(holder);
  EXPECT_EQ(holders, (std::vector<int16_t>{2, 46, 66, 68, 81}));

  // A user's one relation is his costing resource.
  EXPECT_EQ(as.LSGETRELKEYTYPE(kAsuFile, "CostAsIQ"), 5);
  EXPECT_EQ(as.LSGETRELKEY(kAsuFile, "CostAsIQ"), asu::CostAsResourceRIKey);
  relation.clear();
  EXPECT_EQ(as.LSGETNEXTFK(kAsuFile, relation, kind, donor, recNo, label), 2);
  EXPECT_EQ(relation, "CostAsIQ");
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(donor, 86);
}

TEST(AsHooks, FieldAccessNamesAndRecordPartsDifferAsDeclared) {
  Module& as = asModule();
  // A one-byte flag of the file record is offered as a four-byte integer; a
  // user's flag travels as its byte.
  as.ZFFILEDO(kAsdFile, kOpClearRecord, 0);
  asLayer(kAsdFile).record<asd::Record>().DisableSerNoHoles = 1;
  EXPECT_EQ(as.DRGETFILEFIELD(kAsdFile, 9), fourBytes(1));
  as.DRPUTFILEFIELD(kAsdFile, 9, fourBytes(0));
  EXPECT_EQ(asLayer(kAsdFile).record<asd::Record>().DisableSerNoHoles, 0);
  asLayer(kAsuFile).record<asu::Record>().LockedOut = 1;
  EXPECT_EQ(as.DRGETFILEFIELD(kAsuFile, 3), std::string(1, '\1'));

  // An exception's object has the type of the table the record names.
  asc::Record& exception = asLayer(kAscFile).record<asc::Record>();
  exception.ObjectType = "asu";
  EXPECT_EQ(as.DRFILEFIELDTYPE(kAscFile, 4), kTypeUserNo);
  exception.ObjectType = "";
  EXPECT_EQ(as.DRFILEFIELDTYPE(kAscFile, 4), 0);
  EXPECT_EQ(as.DRISFILEFIELD(kAscFile, 4), kTypeUnknown);

  struct Name {
    int16_t file;
    std::string_view name;
    int16_t number;
  };
  const Name names[] = {{kAscFile, "ACCESSGRANTED", 6}, {kAscFile, "RecNo", 0},  {kAsdFile, "disablesernoholes", 9},
                        {kAsdFile, "RecNo", 0},         {kAsfFile, "VIEW", 4},  {kAsfFile, "notes", 6},
                        {kAspFile, "INHERITFROM", 7},   {kAspFile, "RecNo", 0}};
  for (const Name& name : names) EXPECT_EQ(as.GXFIELDNUMBER(name.file, name.name), name.number) << name.name;
  EXPECT_EQ(as.GXFIELDNAME(kAscFile, 7), "");
  EXPECT_EQ(as.DRNEXTFILEFIELD(kAspFile, 7), 0);
  EXPECT_EQ(as.DRGETFILEFIELD(kAspFile, 2).size(), 1u);
  EXPECT_EQ(as.DRGETFILEFIELD(kAspFile, 6).size(), 4u);

  // Parts: the file record's description travels as "DescripS".
  asLayer(kAsdFile).record<asd::Record>().Name = "Sales orders";
  std::string part = "Record";
  std::string value;
  ASSERT_TRUE(as.TRGETNEXTPART(kAsdFile, part, value));
  EXPECT_EQ(part, "DescripS");
  EXPECT_EQ(value.size(), 1024u);
  part.clear();
  ASSERT_TRUE(as.TRGETNEXTPART(kAsdFile, part, value));
  as.ZFFILEDO(kAsdFile, kOpClearRecord, 0);
  as.TRPUTPART(kAsdFile, "Other", value);
  EXPECT_EQ(asLayer(kAsdFile).record<asd::Record>().Name.clipped(), "");
  as.TRPUTPART(kAsdFile, "Record", value);
  EXPECT_EQ(asLayer(kAsdFile).record<asd::Record>().Name.clipped(), "Sales orders");

  // Only a user is named by DRSETNAME; no other table changes on TRMAKEUNIQUE.
  as.DRSETNAME(kAsuFile, "Jill");
  EXPECT_EQ(asLayer(kAsuFile).record<asu::Record>().User.clipped(), "Jill");
  EXPECT_EQ(asLayer(kAsuFile).record<asu::Record>().Name.clipped(), "Jill");
  as.DRSETNAME(kAspFile, "Jill");
  EXPECT_EQ(asLayer(kAspFile).record<asp::Record>().Name.clipped(), "");
  EXPECT_FALSE(as.TRMAKEUNIQUE(kAscFile, 0));
}

TEST(AsHooks, ARecordOf21_3_0IsCopiedByName) {
  Module& as = asModule();
  TableLayer& old = asLayer(kAsu2130);
  old.fileDo(kOpClearRecord, 0);
  asu_21_3_0::Record& before = old.record<asu_21_3_0::Record>();
  before.RecNo = 9;
  before.User = "Manager";
  before.Password = "OLDFORM";
  before.Groups = 7;
  before.LastLogoutSite = 3;
  std::memcpy(old.buffer().memos(), "Notes of 21.3.0", 15);

  for (const uint8_t op : {uint8_t{1}, uint8_t{2}}) {
    SCOPED_TRACE(static_cast<int>(op));
    as.ZFFILEDO(kAsuFile, kOpClearRecord, 0);
    as.ZUCOPYRECORD(op, kAsu2130);
    const asu::Record& now = asLayer(kAsuFile).record<asu::Record>();
    EXPECT_EQ(static_cast<int32_t>(now.RecNo), 9);
    EXPECT_EQ(now.User.clipped(), "Manager");
    EXPECT_EQ(now.Password.clipped(), "OLDFORM");
    EXPECT_EQ(static_cast<int32_t>(now.Groups), 7);
    EXPECT_EQ(now.LastLogoutSite, 3);
    // Only the first copy takes the notes with it.
    const std::string notes(reinterpret_cast<const char*>(asLayer(kAsuFile).buffer().memos()), 15);
    EXPECT_EQ(notes == "Notes of 21.3.0", op == 1);
  }
}

TEST(AsHooks, RecordNamesOfTheRightsTables) {
  Module& as = asModule();
  as.ZFFILEDO(kAsdFile, kOpClearRecord, 0);
  asLayer(kAsdFile).record<asd::Record>().Name = "Materials";
  EXPECT_EQ(as.ZFRECORDNAME(kAsdFile, 0), "Materials");
  as.ZFFILEDO(kAspFile, kOpClearRecord, 0);
  asLayer(kAspFile).record<asp::Record>().Name = "Sales order view";
  EXPECT_EQ(as.ZFRECORDNAME(kAspFile, 0), "Sales order view");
  // A table's field and a window's field, each part formatted by its type.
  as.ZFFILEDO(kAsfFile, kOpClearRecord, 0);
  asf::Record& field = asLayer(kAsfFile).record<asf::Record>();
  field.FileNam = "asu";
  field.FieldName = "Password";
  EXPECT_EQ(as.ZFRECORDNAME(kAsfFile, 0), "asu,,Password");
  field.FileNam = "";
  field.FuncNam = "asuView";
  EXPECT_EQ(as.ZFRECORDNAME(kAsfFile, 0), ",asuView,Password");
}

}  // namespace
}  // namespace corvane
