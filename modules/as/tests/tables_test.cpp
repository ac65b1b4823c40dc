// The access-security tables' declarations, one case per table: record size and
// offsets, keys, field numbers, names, types and bytes, and what each layer
// answers that differs between the tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <string>
#include <vector>

#include "modules/as/tables.h"
#include "modules/common/module.h"
#include "modules/gx/tests/shown_dialogs.h"
#include "modules/zf/zf.h"

namespace corvane {
namespace {

struct FieldCase {
  std::string_view name;
  uint32_t offset;
  uint32_t size;
  int16_t number;  // hook number; 0 for RecNo, WriteDope and WriteSite
  int16_t type;
};
struct KeyCase {
  std::string_view name;
  std::string_view components;
  uint8_t kind;
  uint8_t attributes;
};
struct TableCase {
  int16_t file;
  std::string_view label;
  std::string_view description;
  uint32_t recordSize;
  uint32_t memoSize;
  std::vector<FieldCase> fields;
  std::vector<KeyCase> keys;
  std::vector<std::string_view> parts;
  bool importable;
  bool writeMark;
  std::string_view olderTag;  // empty: none tagged with a version
  int16_t olderId;
  uint32_t olderRecordSize;
  int olderCaseBlindKey;  // the key the older layout also makes case-insensitive
  FieldCase memo{};        // offset into the memos; empty name: none
};

constexpr uint8_t kOpt = kKeyOptional;
constexpr uint8_t kOptCase = kKeyOptional | kKeyCaseBlind;

const std::vector<TableCase>& cases() {
  static const std::vector<TableCase> all{
      {kAsaFile, "asa", "User activity audit log", 565, 0,
       {{"RecNo", 0, 4, 0, 0}, {"WriteDope", 4, 12, 0, 0}, {"WriteSite", 16, 1, 0, 0},
        {"Station", 17, 32, 1, kTypeStr}, {"User", 49, 4, 2, kTypeUserNo}, {"Date", 53, 4, 3, kTypeDate},
        {"Time", 57, 4, 4, kTypeClock}, {"SessionDate", 61, 4, 5, kTypeDate}, {"SessionTime", 65, 4, 6, kTypeClock},
        {"SessionThread", 69, 4, 7, kTypeInt}, {"SessionLine", 73, 4, 8, kTypeInt}, {"Title", 77, 72, 9, kTypeStr},
        {"Window", 149, 64, 10, kTypeStr}, {"Control", 213, 32, 11, kTypeStr}, {"Value", 245, 64, 12, kTypeStr},
        {"Description", 309, 256, 13, kTypeStr}},
       {{"RecNoKey", "RecNo", 3, kOptCase},
        {"DateTimeKey", "Date,Time", 2, kOptCase},
        {"UserDateTimeKey", "User,Date,Time", 2, kOptCase},
        {"SiteStationDateTimeKey", "WriteSite,Station,Date,Time", 2, kOptCase},
        {"WindowControlDateTimeKey", "Window,Control,Date,Time", 2, kOptCase},
        {"WindowDateTimeKey", "Window,Date,Time", 2, kOptCase},
        {"SessionDateTimeKey", "SessionDate,SessionTime,SessionThread,SessionLine,Date,Time", 2, kOptCase}},
       {"Record"}, false, true, "", 0, 0, 0},
      {kAscFile, "asc", "User access control lists", 36, 1024,
       {{"RecNo", 0, 4, 0, 0}, {"WriteDope", 4, 12, 0, 0}, {"WriteSite", 16, 1, 0, 0},
        {"User", 17, 4, 2, kTypeUserNo}, {"ObjectType", 21, 3, 3, kTypeFileNam}, {"ObjectName", 24, 4, 4, kTypeUnknown},
        {"AccessDenied", 28, 4, 5, kTypeInt}, {"AccessGranted", 32, 4, 6, kTypeInt}},
       {{"RecNoKey", "RecNo", 3, kOptCase},
        {"UserObjectKey", "User,ObjectType,ObjectName", 3, kOptCase},
        {"ObjectUserKey", "ObjectType,ObjectName,User", 2, kOptCase}},
       {"Record", "Notes"}, true, true, "", 0, 0, 0, {"Notes", 0, 1024, 1, kTypeNotes}},
      {kAsdFile, "asd", "Data File Access", 101, 1024,
       {{"RecNo", 0, 4, 0, 0}, {"WriteDope", 4, 12, 0, 0}, {"WriteSite", 16, 1, 0, 0},
        {"Label", 17, 3, 2, kTypeStr}, {"Name", 20, 32, 3, kTypeStr}, {"Select", 52, 4, 4, kTypeInt},
        {"Change", 56, 4, 5, kTypeInt}, {"Insert", 60, 4, 6, kTypeInt}, {"Delete", 64, 4, 7, kTypeInt},
        {"Viewer", 68, 32, 8, kTypeStr}, {"DisableSerNoHoles", 100, 1, 9, kTypeInt}},
       {{"RecNoKey", "RecNo", 3, kOptCase}, {"LabelKey", "Label", 3, kOptCase}, {"NameKey", "Name", 2, kOptCase}},
       {"Record", "DescripS"}, false, true, "", 0, 0, 0, {"Description", 0, 1024, 1, kTypeStr}},
      {kAsfFile, "asf", "Data Field Access", 92, 1024,
       {{"RecNo", 0, 4, 0, 0}, {"WriteDope", 4, 12, 0, 0}, {"WriteSite", 16, 1, 0, 0},
        {"FileNam", 17, 3, 1, kTypeFileNam}, {"FuncNam", 20, 32, 2, kTypeFuncNam}, {"FieldName", 52, 32, 3, kTypeStr},
        {"View", 84, 4, 4, kTypeInt}, {"Edit", 88, 4, 5, kTypeInt}},
       {{"RecNoKey", "RecNo", 3, kOptCase}, {"FileFuncFieldKey", "FileNam,FuncNam,FieldName", 3, kOptCase}},
       // The memo comes after the fields here.
       {"Record", "Notes"}, false, true, "", 0, 0, 0, {"Notes", 0, 1024, 6, kTypeStr}},
      {kAspFile, "asp", "Process Access", 248, 0,
       {{"RecNo", 0, 4, 0, 0}, {"WriteDope", 4, 12, 0, 0}, {"WriteSite", 16, 1, 0, 0},
        {"Module", 17, 2, 1, kTypeStr}, {"Type", 19, 1, 2, kTypeStr}, {"Process", 20, 32, 3, kTypeStr},
        {"Name", 52, 32, 4, kTypeStr}, {"Message", 84, 128, 5, kTypeStr}, {"Groups", 212, 4, 6, kTypeInt},
        {"InheritFrom", 216, 32, 7, kTypeStr}},
       {{"RecNoKey", "RecNo", 3, kOptCase},
        {"TypeProcessKey", "Type,Process", 2, kOptCase},
        {"ModuleKey", "Module", 2, kOptCase},
        {"ProcessKey", "Process", 3, kOptCase},
        {"NameKey", "Name", 2, kOptCase}},
       {"Record"}, false, true, "", 0, 0, 0},
      {kAslFile, "asl", "Login history", 95, 0,
       {{"RecNo", 0, 4, 0, 0}, {"WriteDope", 4, 12, 0, 0}, {"WriteSite", 16, 1, 0, 0},
        {"Date", 17, 4, 1, kTypeDate}, {"Time", 21, 4, 2, kTypeClock}, {"Station", 25, 32, 3, kTypeStr},
        {"User", 57, 4, 4, kTypeUserNo}, {"Type", 61, 2, 5, kTypeInt}, {"Event", 63, 32, 6, kTypeStr}},
       {{"RecNoKey", "RecNo", 3, kOptCase},
        {"TypeDateTimeKey", "Type,Date,Time", 2, kOptCase},
        {"TypeStationDateTimeKey", "Type,Station,Date,Time", 2, kOptCase},
        {"StationDateTimeKey", "Station,Date,Time", 2, kOptCase},
        {"DateTimeKey", "Date,Time", 2, kOptCase},
        {"UserRIKey", "User", 2, kOpt}},
       {"Record"}, false, true, "asl:21:3:0", -1, 95, 6},
      {kAsuFile, "asu", "User", 381, 1024,
       {{"RecNo", 0, 4, 0, 0}, {"WriteDope", 4, 12, 0, 0}, {"WriteSite", 16, 1, 0, 0},
        {"User", 17, 32, 2, kTypeStr}, {"LockedOut", 49, 1, 3, kTypeFlag},
        {"IsProductionWorker", 50, 1, 4, kTypeFlag}, {"CostAsResource", 51, 4, 5, kTypeResTyp},
        // Widened from 32 to hold the salted hash; every later offset moves by 96.
        {"Password", 55, 128, 6, kTypeStr}, {"Name", 183, 32, 7, kTypeStr}, {"Role", 215, 32, 8, kTypeStr},
        {"Groups", 247, 4, 9, kTypeInt}, {"PasswordDate", 251, 4, 10, kTypeDate}, {"JoinDate", 255, 4, 11, kTypeDate},
        {"LeaveDate", 259, 4, 12, kTypeDate}, {"ReviewDate", 263, 4, 13, kTypeDate},
        {"PayrollNumber", 267, 32, 14, kTypeStr}, {"LastLoginDate", 299, 4, 15, kTypeDate},
        {"LastLoginTime", 303, 4, 16, kTypeClock}, {"LastLoginStation", 307, 32, 17, kTypeStr},
        {"LastLoginSite", 339, 1, 18, kTypeSiteNo}, {"LastLogoutDate", 340, 4, 19, kTypeDate},
        {"LastLogoutTime", 344, 4, 20, kTypeClock}, {"LastLogoutStation", 348, 32, 21, kTypeStr},
        {"LastLogoutSite", 380, 1, 22, kTypeSiteNo}},
       {{"RecNoKey", "RecNo", 3, kOptCase},
        {"UserKey", "User", 3, kOptCase},
        {"IsProductionWorkerUserKey", "IsProductionWorker,User", 2, kOptCase},
        {"LeaveJoinDateKey", "LeaveDate,JoinDate", 2, kOptCase},
        {"ReviewDateUserKey", "ReviewDate,User", 2, kOptCase},
        {"JoinDateUserKey", "JoinDate,User", 2, kOptCase},
        {"CostAsResourceRIKey", "CostAsResource", 2, kOpt}},
       {"Record", "Notes"}, true, true, "asu:21:3:0", -2, 285, 7, {"Notes", 0, 1024, 1, kTypeNotes}},
      {kAswFile, "asw", "Who is logged in", 105, 0,
       {{"RecNo", 0, 4, 0, 0}, {"WriteDope", 4, 12, 0, 0}, {"WriteSite", 16, 1, 0, 0},
        {"Sequence", 17, 4, 1, kTypeInt}, {"Station", 21, 32, 2, kTypeStr}, {"User", 53, 4, 3, kTypeUserNo},
        {"Task", 57, 32, 4, kTypeStr}, {"LoginDate", 89, 4, 5, kTypeDate}, {"LoginTime", 93, 4, 6, kTypeClock},
        {"SessionDate", 97, 4, 7, kTypeDate}, {"SessionTime", 101, 4, 8, kTypeClock}},
       {{"RecNoKey", "RecNo", 3, kOptCase},
        {"SiteSequenceKey", "WriteSite,Sequence", 2, kKeyCaseBlind},
        {"SiteStationUserTaskKey", "WriteSite,Station,User,Task", 2, kOptCase},
        {"SiteLoginDateTimeKey", "WriteSite,LoginDate,LoginTime", 2, kOptCase},
        {"SiteSessionDateTimeKey", "WriteSite,SessionDate,SessionTime", 2, kOptCase},
        {"SiteTaskStationUserKey", "WriteSite,Task,Station,User", 2, kOptCase},
        {"UserRIKey", "User", 2, kOpt}},
       {}, false, false, "asw:21:3:0", -3, 105, 7},
  };
  return all;
}

std::string componentsOf(const TableInfo& table, const KeyInfo& key) {
  std::string names;
  for (const int16_t part : key.parts()) {
    if (!names.empty()) names += ",";
    names += table.fields()[static_cast<std::size_t>(part)].name;
  }
  return names;
}

TEST(AsTables, DeclarationsGiveTheRecordKeysAndFieldsOfEachTable) {
  for (const TableCase& want : cases()) {
    SCOPED_TRACE(want.label);
    const TableInfo& table = asTable(want.file);
    EXPECT_EQ(table.label, want.label);
    EXPECT_EQ(table.description, want.description);
    EXPECT_EQ(table.owner, "as");
    EXPECT_EQ(ZFLABEL(want.file), want.label);
    EXPECT_EQ(ZFLASTKEY(want.file), static_cast<int16_t>(want.keys.size()));
    EXPECT_EQ(table.recordSize(), want.recordSize);
    EXPECT_EQ(table.layout.memoSize, want.memoSize);

    ASSERT_EQ(table.fields().size(), want.fields.size());
    for (std::size_t i = 0; i < want.fields.size(); ++i) {
      const FieldInfo& field = table.fields()[i];
      const FieldCase& expect = want.fields[i];
      SCOPED_TRACE(expect.name);
      EXPECT_EQ(field.name, expect.name);
      EXPECT_EQ(field.offset, expect.offset);
      EXPECT_EQ(field.size, expect.size);
      EXPECT_EQ(field.number, expect.number);
      EXPECT_EQ(field.logicalType, expect.type);
    }

    ASSERT_EQ(table.keyCount(), static_cast<int>(want.keys.size()));
    for (int number = 1; number <= table.keyCount(); ++number) {
      const KeyInfo& key = table.key(number);
      const KeyCase& expect = want.keys[static_cast<std::size_t>(number - 1)];
      SCOPED_TRACE(expect.name);
      EXPECT_EQ(key.name, expect.name);
      EXPECT_EQ(componentsOf(table, key), expect.components);
      EXPECT_EQ(key.kind, expect.kind);
      EXPECT_EQ(key.attributes, expect.attributes);
    }

    ASSERT_EQ(table.memos().size(), want.memo.name.empty() ? 0u : 1u);
    if (!want.memo.name.empty()) {
      const FieldInfo& memo = table.memos()[0];
      EXPECT_EQ(memo.name, want.memo.name);
      EXPECT_EQ(memo.size, want.memo.size);
      EXPECT_EQ(memo.number, want.memo.number);
      EXPECT_EQ(memo.logicalType, want.memo.type);
    }

    std::vector<std::string_view> parts;
    for (const RecordPart& part : table.details.eventParts) parts.push_back(part.name);
    EXPECT_EQ(parts, want.parts);
    EXPECT_EQ(table.details.translation.importable, want.importable);
  }
}

TEST(AsTables, OlderLayoutsDifferOnlyInTheLinkKeyAndThePasswordWidth) {
  for (const TableCase& want : cases()) {
    SCOPED_TRACE(want.label);
    const TableInfo& table = asTable(want.file);
    if (want.olderTag.empty()) {
      EXPECT_TRUE(table.details.olderLayouts.empty());
      continue;
    }
    ASSERT_EQ(table.details.olderLayouts.size(), 1u);
    const OlderLayout& older = table.details.olderLayouts[0];
    EXPECT_EQ(older.tag, want.olderTag);
    EXPECT_EQ(older.id, want.olderId);
    const TableInfo& old = *older.layout;
    EXPECT_EQ(old.recordSize(), want.olderRecordSize);
    EXPECT_EQ(old.layout.memoSize, want.memoSize);
    // Every field is there under the same name, so the copy by name loses none.
    ASSERT_EQ(old.fields().size(), table.fields().size());
    for (std::size_t i = 0; i < table.fields().size(); ++i) {
      EXPECT_EQ(old.fields()[i].name, table.fields()[i].name);
      if (old.fields()[i].name != "Password") {
        EXPECT_EQ(old.fields()[i].size, table.fields()[i].size);
      }
    }
    ASSERT_EQ(old.keyCount(), table.keyCount());
    for (int number = 1; number <= table.keyCount(); ++number) {
      SCOPED_TRACE(number);
      EXPECT_EQ(componentsOf(old, old.key(number)), componentsOf(table, table.key(number)));
      EXPECT_EQ(old.key(number).kind, table.key(number).kind);
      const uint8_t extra = number == want.olderCaseBlindKey ? kKeyCaseBlind : 0;
      EXPECT_EQ(old.key(number).attributes, table.key(number).attributes | extra);
    }
  }
}

TEST(AsTables, LayersNameFieldsAndKeysByTheHookNumbers) {
  for (const TableCase& want : cases()) {
    SCOPED_TRACE(want.label);
    TableLayer& layer = asLayer(want.file);
    int16_t last = 0;
    std::vector<FieldCase> numbered = want.fields;
    if (!want.memo.name.empty()) numbered.push_back(want.memo);
    for (const FieldCase& field : numbered) {
      if (field.number == 0) continue;
      EXPECT_EQ(layer.fieldName(field.number), field.name);
      EXPECT_EQ(layer.fieldNumber(field.name), field.number);
      EXPECT_EQ(layer.fieldType(field.number), field.type);
      last = std::max(last, field.number);
    }
    EXPECT_EQ(layer.fieldName(0), "");
    EXPECT_EQ(layer.fieldName(static_cast<int16_t>(last + 1)), "");
    EXPECT_EQ(layer.fieldType(static_cast<int16_t>(last + 1)), 0);
    EXPECT_EQ(layer.nextField(last), 0);
    EXPECT_EQ(layer.fieldNumber("NoSuchField"), 0);
    for (int key = 1; key <= static_cast<int>(want.keys.size()); ++key)
      EXPECT_EQ(layer.keyDo(kKeyName, static_cast<int16_t>(key), 0), want.keys[static_cast<std::size_t>(key - 1)].name);
  }
}

// WriteSite leads keys of the sessions and the audit trail; it has a component
// number of its own (-3), so 0 keeps meaning the whole key and stepping from
// the start reaches every component.
TEST(AsTables, KeysLedByTheSiteStepThroughEveryComponent) {
  struct Steps {
    int16_t file;
    int16_t key;
    std::vector<int16_t> components;
  };
  const std::vector<Steps> steps{
      {kAswFile, asw::SiteStationUserTaskKey, {-3, 2, 3, 4}},
      {kAswFile, asw::SiteSequenceKey, {-3, 1}},
      {kAsaFile, asa::SiteStationDateTimeKey, {-3, 1, 3, 4}},
      {kAsuFile, asu::RecNoKey, {-1}},
      {kAslFile, asl::TypeStationDateTimeKey, {5, 3, 1, 2}},
      {kAscFile, asc::UserObjectKey, {2, 3, 4}},
      {kAscFile, asc::ObjectUserKey, {3, 4, 2}},
      {kAsdFile, asd::RecNoKey, {-1}},
      {kAsfFile, asf::RecNoKey, {-2}},
      {kAsfFile, asf::FileFuncFieldKey, {1, 2, 3}},
      {kAspFile, asp::TypeProcessKey, {2, 3}},
  };
  for (const Steps& step : steps) {
    SCOPED_TRACE(ZFLABEL(step.file) + " key " + std::to_string(step.key));
    TableLayer& layer = asLayer(step.file);
    int16_t at = 0;
    for (const int16_t component : step.components) {
      at = static_cast<int16_t>(std::stoi(layer.keyDo(kKeyNextField, step.key, at)));
      EXPECT_EQ(at, component);
    }
    EXPECT_EQ(layer.keyDo(kKeyNextField, step.key, at), "0");
  }
}

TEST(AsTables, WriteMarkImportAndTheTwoByteLogTypeDifferAsDeclared) {
  for (const TableCase& want : cases()) {
    SCOPED_TRACE(want.label);
    Module& as = *ownerOf(want.file);
    as.ZFPUTWRITEMARK(want.file, "ABCDEFGHIJKL", 5);
    std::string mark(12, '-');  // the caller sizes the stamp
    uint8_t site = 9;
    as.ZFGETWRITEMARK(want.file, mark, site);
    if (want.writeMark) {
      EXPECT_EQ(mark, "ABCDEFGHIJKL");
      EXPECT_EQ(site, 5);
    } else {
      EXPECT_EQ(mark, std::string(12, '-'));
      EXPECT_EQ(site, 0);
    }

    if (want.importable) continue;
    testing::ShownDialogs shown;
    const int16_t fields[] = {1};
    const int16_t types[] = {0};
    std::string line = "x";
    const TranslateRequest request{.fields = fields, .count = 1, .types = types, .control = ",\"\""};
    EXPECT_EQ(as.GXTRANSLATE(1, want.file, line, request), -13);
    EXPECT_EQ(as.GXTRANSLATE(2, want.file, line, request), -13);
    const std::vector<testing::ShownError> errors = shown.errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].cause, "File is not importable");
  }

  // The log's Type is two bytes offered as a four-byte integer.
  Module& as = *ownerOf(kAslFile);
  const int16_t type = as.GXFIELDNUMBER(kAslFile, "type");
  ASSERT_EQ(type, 5);
  const int32_t eleven = 11;
  as.DRPUTFILEFIELD(kAslFile, type, std::string_view(reinterpret_cast<const char*>(&eleven), sizeof eleven));
  EXPECT_EQ(static_cast<int>(asLayer(kAslFile).record<asl::Record>().Type), 11);
  const std::string read = as.DRGETFILEFIELD(kAslFile, type);
  ASSERT_EQ(read.size(), 4u);
  int32_t value = 0;
  std::memcpy(&value, read.data(), sizeof value);
  EXPECT_EQ(value, 11);
}

}  // namespace
}  // namespace corvane
