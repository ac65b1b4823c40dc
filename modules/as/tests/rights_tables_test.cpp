// The rights tables on a real data set: new names for taken field and process
// names, duplicates left for the write to refuse where a new name would change
// what is protected, chains of InheritFrom that may not close a circle, and
// the export line of a user's exception.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "modules/as/as.h"
#include "modules/as/tests/data_set.h"
#include "modules/common/module.h"
#include "modules/common/modules.h"
#include "runtime/core/error_codes.h"

namespace corvane::as_test {
namespace {

class RightsTables : public AsDataSet {
 protected:
  void SetUp() override { open({kAscFile, kAsdFile, kAsfFile, kAspFile}); }

  static Module& as() { return asModule(); }
  static asc::Record& exception() { return asLayer(kAscFile).record<asc::Record>(); }
  static asf::Record& field() { return asLayer(kAsfFile).record<asf::Record>(); }
  static asp::Record& process() { return asLayer(kAspFile).record<asp::Record>(); }

  static int32_t addException(int32_t recNo, int32_t user, std::string_view type, int32_t object) {
    zfClearRecordThis(kAscFile, 0);
    exception().RecNo = recNo;
    exception().User = user;
    exception().ObjectType = type;
    exception().ObjectName = object;
    return addThis(kAscFile);
  }
  static void fillField(int32_t recNo, std::string_view file, std::string_view window, std::string_view name) {
    zfClearRecordThis(kAsfFile, 0);
    field().RecNo = recNo;
    field().FileNam = file;
    field().FuncNam = window;
    field().FieldName = name;
  }
  static int32_t addProcess(int32_t recNo, std::string_view name, std::string_view inheritFrom) {
    zfClearRecordThis(kAspFile, 0);
    process().RecNo = recNo;
    process().Process = name;
    process().InheritFrom = inheritFrom;
    return addThis(kAspFile);
  }
};

TEST_F(RightsTables, ATakenFieldOrProcessNameBecomesTheNextNewName) {
  fillField(1, "asu", "", "Password");
  ASSERT_EQ(addThis(kAsfFile), 0);
  fillField(2, "", "asuView", "Password");  // a window's field of the same name is another field
  ASSERT_EQ(addThis(kAsfFile), 0);
  fillField(3, "asu", "", "password");
  as().ZFFILEDO(kAsfFile, kOpMakeRecord, 0);
  EXPECT_EQ(field().FieldName.clipped(), "NEW:0001");
  ASSERT_EQ(addThis(kAsfFile), 0);
  fillField(4, "asu", "", "Password");
  as().ZFFILEDO(kAsfFile, kOpMakeRecord, 0);
  EXPECT_EQ(field().FieldName.clipped(), "NEW:0002");
  // The "NEW:" names of another table's fields do not count.
  fillField(5, "asw", "", "NEW:0007");
  ASSERT_EQ(addThis(kAsfFile), 0);
  fillField(6, "asw", "", "NEW:0007");
  as().ZFFILEDO(kAsfFile, kOpMakeRecord, 0);
  EXPECT_EQ(field().FieldName.clipped(), "NEW:0008");
  fillField(7, "asd", "", "Name");
  ASSERT_EQ(addThis(kAsfFile), 0);
  fillField(8, "asd", "", "Name");
  as().ZFFILEDO(kAsfFile, kOpMakeRecord, 0);
  EXPECT_EQ(field().FieldName.clipped(), "NEW:0001");

  ASSERT_EQ(addProcess(1, "soView", ""), 0);
  zfClearRecordThis(kAspFile, 0);
  process().Process = "poView";
  as().ZFFILEDO(kAspFile, kOpMakeRecord, 0);
  EXPECT_EQ(process().Process.clipped(), "poView");
  process().Process = "SOVIEW";
  as().ZFFILEDO(kAspFile, kOpMakeRecord, 0);
  EXPECT_EQ(process().Process.clipped(), "NEW:0001");
}

// A new name would protect another object (an exception moved to the next
// record number) or would not fit (a three-letter label): the record stays and
// the write reports the duplicate.
TEST_F(RightsTables, ADuplicateExceptionOrFileLabelIsLeftForTheWriteToRefuse) {
  ASSERT_EQ(addException(1, 3, "asd", 5), 0);
  ASSERT_EQ(addException(2, 3, "asd", 6), 0);
  zfClearRecordThis(kAscFile, 0);
  exception().RecNo = 3;
  exception().User = 3;
  exception().ObjectType = "ASD";
  exception().ObjectName = 5;
  as().ZFFILEDO(kAscFile, kOpMakeRecord, 0);
  EXPECT_EQ(static_cast<int32_t>(exception().ObjectName), 5);
  EXPECT_EQ(addThis(kAscFile), kDuplicateKey);
  // Another user's exception on the same object is no duplicate.
  EXPECT_EQ(addException(4, 4, "asd", 5), 0);

  asd::Record& file = asLayer(kAsdFile).record<asd::Record>();
  zfClearRecordThis(kAsdFile, 0);
  file.RecNo = 1;
  file.Label = "mch";
  ASSERT_EQ(addThis(kAsdFile), 0);
  file.RecNo = 2;
  file.Label = "MCH";
  as().ZFFILEDO(kAsdFile, kOpMakeRecord, 0);
  EXPECT_EQ(file.Label.clipped(), "MCH");
  EXPECT_EQ(addThis(kAsdFile), kDuplicateKey);
}

TEST_F(RightsTables, AWriteMayNotCloseACircleOfInheritFrom) {
  ASSERT_EQ(addProcess(1, "A", "B"), 0);
  ASSERT_EQ(addProcess(2, "B", "C"), 0);
  ASSERT_EQ(addProcess(3, "C", ""), 0);

  struct Case {
    std::string_view process;
    std::string_view inheritFrom;
    int32_t answer;
  };
  const Case cases[] = {
      {"C", "a", kErrorRefused},  // C, A, B, C
      {"C", "C", kErrorRefused},  // itself
      {"C", "Missing", 0},        // the chain ends at a name without a record
      {"D", "A", 0},              // a new process inheriting from a chain
      {"C", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.process) + " from " + std::string(c.inheritFrom));
    for (const int16_t stage : {kStageBeforeAdd, kStageBeforePut, kStageBeforeAddReserved}) {
      zfClearRecordThis(kAspFile, 0);
      process().Process = c.process;
      process().InheritFrom = c.inheritFrom;
      EXPECT_EQ(as().WHENDISPATCHER(kAspFile, stage), c.answer);
      // The trigger gives the buffer back as it found it.
      EXPECT_EQ(process().Process.clipped(), c.process);
      EXPECT_EQ(process().InheritFrom.clipped(), c.inheritFrom);
    }
  }

  asp::Record rights{};
  ASSERT_TRUE(asInheritedProcess("a", rights));
  EXPECT_EQ(rights.Process.clipped(), "C");
  ASSERT_TRUE(asInheritedProcess("C", rights));
  EXPECT_EQ(rights.Process.clipped(), "C");
  EXPECT_FALSE(asInheritedProcess("Missing", rights));

  // A circle already stored (written past the trigger) still ends the walk.
  ASSERT_EQ(ZFLOAD(kAspFile, 3, 0, 0), 0);
  process().InheritFrom = "A";
  ZFPUTTHIS(kAspFile);
  ASSERT_EQ(errorCode(), 0);
  ASSERT_TRUE(asInheritedProcess("A", rights));
  EXPECT_EQ(rights.Process.clipped(), "C");
}

TEST_F(RightsTables, AnExceptionsObjectIsExportedByTheTypeOfItsTableOrAsAKeyOf) {
  const int16_t fields[] = {3, 4, 5, 6};
  const int16_t types[] = {0, 0, 0, 0};
  const TranslateRequest request{.fields = fields, .count = 4, .types = types, .control = ",\"\""};
  struct Case {
    std::string_view type;
    int32_t object;
    std::string line;
  };
  const Case cases[] = {
      {"asd", 5, "\"asd\",[KEYOF:asd]5,1,8"},
      {"asd", 0, "\"asd\",,1,8"},
  };
  for (const Case& c : cases) {
    zfClearRecordThis(kAscFile, 0);
    exception().ObjectType = c.type;
    exception().ObjectName = c.object;
    exception().AccessDenied = 1;
    exception().AccessGranted = 8;
    std::string line(80, ' ');
    ASSERT_EQ(as().GXTRANSLATE(4, kAscFile, line, request), 0);
    EXPECT_EQ(std::string(clip(line)), c.line);
  }
  // A table keyed by a type of its own: the type's name and the record's symbols.
  zfClearRecordThis(kAscFile, 0);
  exception().ObjectType = "asu";
  exception().ObjectName = 3;
  std::string line(80, ' ');
  ASSERT_EQ(as().GXTRANSLATE(4, kAscFile, line, request), 0);
  EXPECT_TRUE(line.starts_with("\"asu\",UserNo,")) << line;
}

// Export lines of the file, field and process records (opcode 4; opcode 3
// leaves a memo's column as the bare quotes).
TEST_F(RightsTables, ExportLinesOfTheFileFieldAndProcessRecords) {
  asd::Record& file = asLayer(kAsdFile).record<asd::Record>();
  zfClearRecordThis(kAsdFile, 0);
  file.Label = "mch";
  file.Name = "Materials";
  file.Select = 7;
  file.Viewer = "mchView";
  file.DisableSerNoHoles = 1;
  asLayer(kAsdFile).buffer().memos()[0] = std::byte{'D'};
  fillField(0, "asu", "", "Groups");
  field().View = 3;
  field().Edit = 1;
  zfClearRecordThis(kAspFile, 0);
  process().Module = "so";
  process().Type = "W";
  process().Process = "sohView";
  process().Groups = 7;

  struct Case {
    int16_t file;
    std::vector<int16_t> fields;
    uint8_t op;
    std::string line;
  };
  const Case cases[] = {
      {kAsdFile, {2, 3, 4, 8, 9, 1}, 4, "\"mch\",\"Materials\",7,\"mchView\",1,\"D\""},
      {kAsdFile, {1, 2}, 3, "\"\",\"mch\""},
      {kAsfFile, {1, 2, 3, 4, 5}, 4, "\"asu\",\"\",\"Groups\",3,1"},
      {kAspFile, {1, 2, 3, 6, 7}, 4, "\"so\",\"W\",\"sohView\",7,\"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ZFLABEL(c.file));
    const std::vector<int16_t> types(c.fields.size(), 0);
    const TranslateRequest request{.fields = c.fields, .count = static_cast<int16_t>(c.fields.size()),
                                   .types = types, .control = ",\"\""};
    std::string line(120, ' ');
    ASSERT_EQ(as().GXTRANSLATE(c.op, c.file, line, request), 0);
    EXPECT_EQ(std::string(clip(line)), c.line);
  }
}

TEST_F(RightsTables, AnExceptionImportsItsObjectAsARecordNumber) {
  std::string line = "\"asd\",[KEYOF:asd]5";
  std::array<int32_t, 6> start{};
  std::array<int32_t, 6> end{};
  std::array<uint8_t, 6> quote{};
  quote.fill(' ');
  start[2] = 1;
  end[2] = 5;
  quote[2] = '"';
  start[3] = 7;
  end[3] = static_cast<int32_t>(line.size());
  zfClearRecordThis(kAscFile, 0);
  const TranslateRequest request{.startOffsets = start, .endOffsets = end, .fieldQuotes = quote};
  ASSERT_EQ(as().GXTRANSLATE(1, kAscFile, line, request), 0);
  EXPECT_EQ(exception().ObjectType.clipped(), "asd");
  EXPECT_EQ(static_cast<int32_t>(exception().ObjectName), 5);
}

}  // namespace
}  // namespace corvane::as_test
