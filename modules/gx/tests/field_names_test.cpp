// Field names and numbers of any table through its owner, and the record
// translation of gx's tables to lines and back.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "modules/gx/tests/shown_dialogs.h"
#include "modules/gx/tests/tables_fixture.h"
#include "modules/zv/packed_values.h"

namespace corvane {
namespace {

using testing::GxTables;

Module& gx() { return *ownerOf(kGxbFile); }

TEST(GxFieldNames, NamesAndNumbersOfAnyTable) {
  struct Case {
    int16_t file, field;
    std::string_view name;
  };
  const Case cases[] = {
      {0, 1, ""},           {139, 1, ""},         {52, 1, ""},  // no owner; an owner without tables yet
      {39, 1, "Description"}, {39, 2, "Class"},    {39, 6, "Mnemonic"}, {39, 7, ""}, {39, 0, ""},
      {40, 1, "Description"}, {40, 2, "BigValue1"}, {40, 6, "Name"},    {40, 7, "Class"}, {40, 39, "Field32"},
      {40, 43, "BigField4"},  {40, 44, "Value1"},  {40, 75, "Value32"}, {40, 76, ""},
      {41, 1, "BigValue1"},   {41, 5, "Header"},   {41, 11, "KeyValue1"}, {41, 82, "Value32"}, {41, 83, ""},
      {42, 1, "Notes"},       {42, 5, "RefFile"},  {43, 1, "Site"},     {43, 15, "LastTab4"},
      {43, 16, "DesignFormat1"}, {43, 24, "Options"}, {43, 25, "FieldOptions"}, {43, 26, ""},
      {135, 1, "Site"},       {135, 12, "BackupTime"}, {113, 1, "Description"}, {113, 3, "Name"},
      {110, 11, "TransactionName"}, {110, 12, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GXFIELDNAME(c.file, c.field), c.name) << c.file << ":" << c.field;
    if (!c.name.empty()) {
      EXPECT_EQ(GXFIELDNUMBER(c.file, c.name), c.field) << c.name;
    }
  }
  // Names compare without case, trailing blanks aside; a leading blank or
  // another length finds nothing.
  const std::pair<std::string_view, int16_t> names[] = {{"CLASS", 2}, {"class  ", 2}, {" Class", 0}, {"Clas", 0},
                                                        {"RecNo", 0}};
  for (const auto& [name, number] : names) EXPECT_EQ(GXFIELDNUMBER(39, name), number) << name;
  EXPECT_EQ(GXFIELDNUMBER(-3, "Class"), 0);
  EXPECT_EQ(GXFIELDNUMBER(135, "bAcKuPpAtH"), 10);
  // Enumerating the fields of each table stops at the first empty name.
  for (const auto& [file, count] : {std::pair<int16_t, int>{39, 6}, {40, 75}, {41, 82}, {42, 6}, {43, 25}, {116, 15}}) {
    int named = 0;
    while (!GXFIELDNAME(file, static_cast<int16_t>(named + 1)).empty()) ++named;
    EXPECT_EQ(named, count) << file;
  }
}

// A line split as the import's measuring service splits it: per column its
// first and last character (from 1, quotes included) and its quote.
struct Columns {
  std::vector<int32_t> start, end;
  std::vector<uint8_t> quote;
};
Columns split(std::string_view line) {
  Columns columns;
  std::size_t at = 0;
  while (true) {
    const bool quoted = at < line.size() && line[at] == '"';
    std::size_t stop = quoted ? line.find('"', at + 1) + 1 : at;
    stop = line.find(',', stop);
    if (stop == std::string_view::npos) stop = line.size();
    columns.start.push_back(static_cast<int32_t>(at + 1));
    columns.end.push_back(static_cast<int32_t>(stop));
    columns.quote.push_back(quoted ? '"' : ' ');
    if (stop >= line.size()) return columns;
    at = stop + 1;
  }
}

// Imports Line, exported with the columns Fields, back into the buffer (op 1, then op 2).
int32_t importLine(int16_t file, std::string& line, std::span<const int16_t> fields) {
  const Columns columns = split(clip(line));
  std::array<int32_t, 128> start{}, end{};
  std::array<uint8_t, 128> quote{};
  for (std::size_t i = 0; i < fields.size() && i < columns.start.size(); ++i) {
    const auto slot = static_cast<std::size_t>(fields[i] - 1);
    start[slot] = columns.start[i];
    end[slot] = columns.end[i];
    quote[slot] = columns.quote[i];
  }
  const TranslateRequest request{.startOffsets = start, .endOffsets = end, .fieldQuotes = quote};
  if (const int32_t code = GXTRANSLATE(1, file, line, request); code != 0) return code;
  return GXTRANSLATE(2, file, line, request);
}

std::string exportLine(int16_t file, std::span<const int16_t> fields, uint8_t op = 4, std::size_t size = 4096) {
  std::string line(size, ' ');
  const TranslateRequest request{.fields = fields, .control = ",\"\""};
  EXPECT_EQ(GXTRANSLATE(op, file, line, request), 0);
  return line;
}

std::vector<int16_t> allFields(int16_t file) {
  std::vector<int16_t> fields;
  for (int16_t field = 1; !GXFIELDNAME(file, field).empty(); ++field) fields.push_back(field);
  return fields;
}

// The record and memos of a table's buffer, for comparing.
std::string image(int16_t file) {
  const RecordRef record = gxLayer(file)->buffer();
  const TableInfo& table = record.table();
  return std::string(reinterpret_cast<const char*>(record.record()), table.recordSize()) +
         std::string(reinterpret_cast<const char*>(record.memos()), table.layout.memoSize);
}

void pack(int16_t type, ValueRef value, FixedBytes<64>& field) { ZVPACK(type, value, field.span()); }

TEST_F(GxTables, EachTableReadsBackTheLineItWrites) {
  gxbRecord().Class = "Review";
  gxbRecord().Bit = 3;
  gxbRecord().Name = "Checked";
  gxbRecord().Protected = 1;
  gxbRecord().Mnemonic = "rvChecked";
  gx().DRPUTFILEFIELD(kGxbFile, 1, "Line one\r\nline two");

  gxhRecord().Name = "Sizes";
  ASSERT_EQ(add(kGxhFile), 0);  // header 1, which the line belongs to
  gxhRecord().Class = 5;
  gxhRecord().Field1 = "Int";
  pack(kTypeInt, int32_t{42}, gxhRecord().Value1);
  gxhRecord().Field2 = "Str";
  pack(kTypeStr, std::string_view("small"), gxhRecord().Value2);
  gx().DRPUTFILEFIELD(kGxhFile, 1, "About sizes");

  gxlRecord().Header = 1;
  gxlRecord().Line = 2;
  gxlRecord().KeyField1 = "Str";
  pack(kTypeStr, std::string_view("M"), gxlRecord().KeyValue1);
  gxlRecord().Field4 = "Date";
  std::array<char, 256> date{};
  ZVPACK(kTypeDate, int32_t{80000}, date);
  gxlRecord().Value4.assign(std::string_view(date.data(), date.size()));

  gxmRecord().User = 0;  // a user's record must exist to be written; the system's list has none
  gxmRecord().Name = "Saved";
  gxmRecord().Sequence = 2;
  gxmRecord().RefFile = "mch";
  gxmRecord().RefRecNo = 1234;

  for (const int16_t file : {kGxbFile, kGxhFile, kGxlFile, kGxmFile}) {
    SCOPED_TRACE(ZFLABEL(file));
    const std::vector<int16_t> fields = allFields(file);
    std::string line = exportLine(file, fields);
    const std::string before = image(file);
    const int32_t recNo = ZFGETRECNO(file);
    zfClearRecordThis(file, 0);
    ZFPUTRECNO(file, recNo);
    ASSERT_EQ(importLine(file, line, fields), 0);
    EXPECT_EQ(image(file), before) << clip(line);
  }
  const int16_t gxmColumns[] = {6, 5, 2};
  EXPECT_EQ(clip(exportLine(kGxmFile, gxmColumns)), "[KEYOF:RecNo]1234,\"mch\",");
  gxmRecord().RefRecNo = 0;
  EXPECT_EQ(clip(exportLine(kGxmFile, gxmColumns)), ",\"mch\",");  // an empty first column
  const int16_t gxbColumns[] = {2, 3, 1};
  EXPECT_EQ(clip(exportLine(kGxbFile, gxbColumns, 3)), "\"Review\",3,\"\"");
  EXPECT_EQ(clip(exportLine(kGxbFile, gxbColumns, 4)), "\"Review\",3,\"Line one<13><10>line two\"");
  const int16_t gxlColumns[] = {11, 54, 99, 12};  // a field the table lacks adds nothing
  EXPECT_EQ(clip(exportLine(kGxlFile, gxlColumns)), "M,80000,");
}

TEST_F(GxTables, LongColumnsOverflowsAndRefusedImports) {
  // A column is cut to 256 characters with its closing quote, so the next
  // column still reads back as itself.
  gx().DRPUTFILEFIELD(kGxhFile, 1, std::string(300, 'x'));
  gxhRecord().Name = "After";
  const int16_t columns[] = {1, 6};
  std::string line = exportLine(kGxhFile, columns);
  EXPECT_EQ(clip(line), "\"" + std::string(254, 'x') + "\",\"After\"");
  zfClearRecordThis(kGxhFile, 0);
  ASSERT_EQ(importLine(kGxhFile, line, columns), 0);
  EXPECT_EQ(gxhRecord().Name.str(), "After");
  EXPECT_EQ(clip(gx().DRGETFILEFIELD(kGxhFile, 1)), std::string(254, 'x'));

  testing::ShownDialogs shown;
  gxbRecord().Class = "Review";
  gxbRecord().Bit = 12;
  const int16_t gxbColumns[] = {2, 3};
  std::string shortLine(10, ' ');
  const TranslateRequest request{.fields = gxbColumns, .control = ",\"\""};
  EXPECT_EQ(GXTRANSLATE(3, kGxbFile, shortLine, request), -13);
  EXPECT_EQ(clip(shortLine), "\"Review\"");  // the columns before stay
  EXPECT_EQ(GXTRANSLATE(5, kGxbFile, shortLine, request), 0);

  // Window layouts are exported but never imported.
  gxwRecord().Window = "mchView";
  gxwRecord().Maximised = 1;
  const std::string layout = image(kGxwFile);
  const int16_t gxwColumns[] = {4, 9, 1};
  std::string gxwLine = exportLine(kGxwFile, gxwColumns);
  EXPECT_EQ(clip(gxwLine).substr(0, 10), "\"mchView\",");
  EXPECT_EQ(importLine(kGxwFile, gxwLine, gxwColumns), -13);
  EXPECT_EQ(image(kGxwFile), layout);
  // With no column present an import changes nothing.
  const std::string header = image(kGxhFile);
  EXPECT_EQ(GXTRANSLATE(2, kGxhFile, line, TranslateRequest{}), 0);
  EXPECT_EQ(image(kGxhFile), header);

  const std::vector<testing::ShownError> errors = shown.errors();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].cause, "gxbTranslate: Buffer overflow");
  EXPECT_EQ(errors[1].cause, "File is not importable");
  EXPECT_EQ(errors[1].code, -13);
}

}  // namespace
}  // namespace corvane
