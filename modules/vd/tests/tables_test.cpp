// The default tables' older layouts and the hooks that read the record in the
// buffer: field types by record, links and holders, parent, the owner global,
// the export forms of Rec and Value, and the unique new name.
#include "modules/gx/tables/field_names.h"
#include "modules/vd/tests/defaults_fixture.h"
#include "modules/zv/catalogue.h"
#include "modules/zv/entry_points.h"

namespace corvane::vd_test {
namespace {

Module& vd() { return moduleById("vd"); }

TEST(VdTables, OlderLayoutsDifferOnlyInTheCaseOfValueRIKey) {
  for (const auto& [file, tag, id, riKey] :
       {std::tuple{kVdiFile, "vdi:21:3:0", kVdi2130, 4}, std::tuple{kVdsFile, "vds:21:3:0", kVds2130, 5}}) {
    SCOPED_TRACE(tag);
    const TableInfo& table = vdLayer(file).table();
    ASSERT_EQ(table.details.olderLayouts.size(), 1u);
    const OlderLayout& older = table.details.olderLayouts[0];
    EXPECT_EQ(older.tag, tag);
    EXPECT_EQ(older.id, id);
    const TableInfo& old = *older.layout;
    EXPECT_EQ(old.recordSize(), table.recordSize());
    EXPECT_EQ(old.layout.memoSize, table.layout.memoSize);
    ASSERT_EQ(old.fields().size(), table.fields().size());
    for (std::size_t i = 0; i < table.fields().size(); ++i) {
      EXPECT_EQ(old.fields()[i].name, table.fields()[i].name);
      EXPECT_EQ(old.fields()[i].size, table.fields()[i].size);
    }
    ASSERT_EQ(old.keyCount(), table.keyCount());
    for (int key = 1; key <= table.keyCount(); ++key) {
      const uint8_t extra = key == riKey ? kKeyCaseBlind : 0;
      EXPECT_EQ(old.key(key).attributes, table.key(key).attributes | extra) << key;
    }
  }
}

// An instance default of customer 100 whose Int value is 7.
void fillCustomerDefault(int32_t ownerRec = 100) {
  vdClearRecord(kVdiFile);
  vdi::Record& vdi = vdiRecord();
  vdi.File = "csh";
  vdi.Rec = ownerRec;
  vdi.Name = kA;
  vdi.Type = "Int";
  int32_t seven = 7;
  std::string packed(4, '\0');
  std::memcpy(packed.data(), &seven, 4);
  vdPutRecordValue(kVdiFile, packed);
}

TEST_F(Defaults, FieldTypesFollowTheRecordsTypeAndOwner) {
  fillCustomerDefault();
  EXPECT_EQ(vd().DRFILEFIELDTYPE(kVdiFile, 7), kTypeInt);
  EXPECT_EQ(vd().DRISFILEFIELD(kVdiFile, 7), 173);
  EXPECT_EQ(vd().DRFILEFIELDTYPE(kVdiFile, 4), ZVKEYFILENEXTTYPE(kCsh, 0));
  EXPECT_NE(vd().DRFILEFIELDTYPE(kVdiFile, 4), 0);
  EXPECT_EQ(vd().DRISFILEFIELD(kVdiFile, 4), 173);
  EXPECT_EQ(vd().DRFILEFIELDTYPE(kVdiFile, 5), kTypeDefNam);
  vdClearRecord(kVdsFile);
  vdsRecord().Type = "Flag";
  EXPECT_EQ(vd().DRFILEFIELDTYPE(kVdsFile, 8), kTypeFlag);
  EXPECT_EQ(vd().DRFILEFIELDTYPE(kVdsFile, 5), kTypeInt);
  EXPECT_EQ(vd().DRFILEFIELDTYPE(99, 1), 0);

  vd().DRSETPARENT(kVdiFile, 321);
  EXPECT_EQ(vdiRecord().Rec, 321);
  vd().DRSETPARENT(kVdsFile, 5);  // vds has no parent: nothing changes

  vdOwnerFile = kCsh;
  vdOwnerRecNo = 100;
  std::string value = "keep";
  vd().DRGETGLOBALVALUE("vdOwnerFile", value);
  EXPECT_EQ(value, std::string("\x0f\x00", 2));
  vd().DRGETGLOBALVALUE("vdOwnerRecNo", value);
  EXPECT_EQ(value, std::string("\x64\x00\x00\x00", 4));
  vd().DRGETGLOBALVALUE("vdOther", value);
  EXPECT_EQ(value, std::string("\x64\x00\x00\x00", 4));
  vdOwnerFile = 0;
  vdOwnerRecNo = 0;
}

TEST_F(Defaults, LinksAreTheOwnerThenTheValuesRecord) {
  fillCustomerDefault();
  vdiRecord().Type = "Customer";
  vd().LSSETFK(kVdiFile, "Value", 555);
  EXPECT_EQ(vd().LSGETFK(kVdiFile, "Value"), 555);
  EXPECT_EQ(vd().LSGETFKFILE(kVdiFile, "Value"), "csh");
  EXPECT_EQ(vd().LSGETFKFILE(kVdiFile, "Rec"), "csh");
  EXPECT_EQ(vd().LSGETRELKEY(kVdiFile, "Rec"), 3);
  EXPECT_EQ(vd().LSGETRELKEY(kVdiFile, "Value"), 4);
  EXPECT_EQ(vd().LSGETRELKEY(kVdsFile, "Value"), 5);
  EXPECT_EQ(vd().LSGETRELKEYTYPE(kVdsFile, "Rec"), 0);

  struct Step {
    std::string relation;
    uint8_t answer, kind;
    std::string text;
    int32_t recNo;
    int16_t donorFile;
  };
  std::vector<Step> steps;
  std::string relation;
  int16_t donorFile = 42;
  for (int i = 0; i < 3; ++i) {
    uint8_t kind = 9;
    int32_t recNo = -1;
    std::string text;
    const uint8_t answer = vd().LSGETNEXTFK(kVdiFile, relation, kind, donorFile, recNo, text);
    steps.push_back({relation, answer, kind, text, recNo, donorFile});
  }
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].relation, "Rec");
  EXPECT_EQ(std::tie(steps[0].answer, steps[0].kind, steps[0].recNo, steps[0].donorFile),
            std::make_tuple(uint8_t{3}, uint8_t{1}, 100, int16_t{42}));
  EXPECT_EQ(steps[0].text, "csh");
  EXPECT_EQ(steps[1].relation, "Value");
  EXPECT_EQ(std::tie(steps[1].answer, steps[1].kind, steps[1].recNo, steps[1].donorFile),
            std::make_tuple(uint8_t{4}, uint8_t{2}, 555, int16_t{42}));
  EXPECT_EQ(steps[1].text, "Customer");
  EXPECT_EQ(steps[2].relation, "");
  EXPECT_EQ(std::tie(steps[2].answer, steps[2].kind, steps[2].recNo, steps[2].donorFile),
            std::make_tuple(uint8_t{1}, uint8_t{0}, 0, int16_t{0}));

  for (const auto& [file, want] : {std::pair{kVdiFile, std::vector<int16_t>{46, 66, 68, 81}},
                                   std::pair{kVdsFile, std::vector<int16_t>{2, 46, 66, 68, 81}}}) {
    std::vector<int16_t> holders;
    int16_t holder = 0;
    while (vd().LSNEXTHOLDERFILE(file, holder)) holders.push_back(holder);
    EXPECT_EQ(holders, want);
    EXPECT_EQ(holder, 0);
  }
}

// Rec and Value in an export line: the owner by its key type, the value by the
// record's type; a zero owner record exports as an empty column.
TEST_F(Defaults, ExportWritesRecByTheOwnersKeyTypeAndValueByItsType) {
  const int16_t fields[] = {3, 4, 6, 7};
  const TranslateRequest request{.fields = fields, .count = 4, .control = ",\""};
  const auto exported = [&] {
    std::string line(400, ' ');
    EXPECT_EQ(GXTRANSLATE(3, kVdiFile, line, request), 0);
    return std::string(clip(line));
  };
  fillCustomerDefault();
  const int16_t keyType = ZVKEYFILENEXTTYPE(kCsh, 0);
  const std::string owner = ZVTYPENAME(keyType) + "," + ZVPACKEDMAKESYMBOLS(keyType, std::string("\x64\0\0\0", 4));
  EXPECT_EQ(exported(), "\"csh\"," + owner + ",\"Int\",7");
  fillCustomerDefault(0);
  EXPECT_EQ(exported(), "\"csh\",,\"Int\",7");
}

TEST_F(Defaults, MakeRecordGivesADuplicateNameTheNextNewName) {
  ASSERT_TRUE(readDefault(kA));
  for (const std::string_view want : {"NEW:0001", "NEW:0002"}) {
    vdsRecord().Name = kA;
    vdsRecord().RecNo = vdNextRecNo(kVdsFile);
    zfMakeRecordThis(kVdsFile);
    EXPECT_EQ(clip(vdsRecord().Name.view()), want);
    ZFADDTHIS(kVdsFile);
    ASSERT_EQ(errorCode(), 0);
  }
  vdClose(kVdsFile);
}

}  // namespace
}  // namespace corvane::vd_test
