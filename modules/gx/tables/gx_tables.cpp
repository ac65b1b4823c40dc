// What is particular to gx's five tables beyond their declarations: record
// names, import lists, the typed value fields, the layers, the clear and
// MakeRecord rules that differ from the generic layer, and the upgrade readers.
#include "modules/gx/tables/gx_tables.h"

#include <charconv>
#include <cstring>
#include <vector>

#include <fmt/format.h>

#include "modules/gx/tables/declared_hooks.h"
#include "modules/gx/tables/field_values.h"
#include "modules/kd/kd.h"
#include "modules/zf/zf.h"
#include "modules/zv/catalogue.h"
#include "runtime/core/last_error.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {

using namespace field_values;

// ---- gxw numbers its fields from 1 and its memos after them.
template <std::size_t N>
constexpr std::array<FieldInfo, N> numberedFrom(std::array<FieldInfo, N> fields, int16_t before) {
  for (FieldInfo& field : fields)
    field.number = table_build::isHead(field.name) ? int16_t{0} : ++before;
  return fields;
}
template <std::size_t N>
constexpr int16_t numberedCount(const std::array<FieldInfo, N>& fields) {
  int16_t count = 0;
  for (const FieldInfo& field : fields) count = static_cast<int16_t>(count + (table_build::isHead(field.name) ? 0 : 1));
  return count;
}
constexpr auto kGxwFields = numberedFrom(gxw::kFields, 0);
constexpr auto kGxwMemos = numberedFrom(gxw::kMemos, numberedCount(gxw::kFields));
constexpr TableLayout kGxwLayout{gxw::kRecordSize, gxw::kMemoSize, kGxwFields, kGxwMemos, gxw::kKeys};
constexpr auto kGxw2130Fields = numberedFrom(gxw_21_3_0::kFields, 0);
constexpr auto kGxw2130Memos = numberedFrom(gxw_21_3_0::kMemos, numberedCount(gxw_21_3_0::kFields));
constexpr TableLayout kGxw2130Layout{gxw_21_3_0::kRecordSize, gxw_21_3_0::kMemoSize, kGxw2130Fields,
                                     kGxw2130Memos, gxw_21_3_0::kKeys};

// ---- Record names
std::string gxbName(const RecordRef& record, int /*style*/) {
  return std::string(trim(record.as<gxb::Record>().Name.view()));
}
std::string gxhName(const RecordRef& record, int /*style*/) {
  return std::string(clip(utf8Cut(record.as<gxh::Record>().Name.view(), 32)));
}
std::string gxlName(const RecordRef& record, int /*style*/) {
  const gxl::Record& line = record.as<gxl::Record>();
  return fmt::format("{},{}", ZFDESCRIBE("gxh", line.Header, true), static_cast<int32_t>(line.Line));
}
std::string gxmName(const RecordRef& record, int /*style*/) {
  return std::to_string(static_cast<int32_t>(record.as<gxm::Record>().RecNo));
}
std::string gxwName(const RecordRef& record, int /*style*/) {
  return std::string(trim(record.as<gxw::Record>().Window.view()));
}

// ---- What import op 1 takes (the key fields); op 2 takes the others.
constexpr std::string_view kGxbKeys[] = {"Class", "Bit", "Name"};
constexpr std::string_view kGxhKeys[] = {"Name", "Class"};
constexpr std::string_view kGxlKeys[] = {"Header", "Line", "KeyValue1", "KeyValue2", "KeyValue3", "KeyValue4"};
constexpr std::string_view kGxmKeys[] = {"User", "Name", "Sequence", "RefFile", "RefRecNo"};
// A clear that keeps keys keeps these gxw fields: the keys' but LayoutRIKey's.
constexpr std::string_view kGxwKeeps[] = {"RecNo", "Site", "Station", "User", "Window", "PendingExec"};

// ---- Older layouts, newest first for each table.
constexpr TableInfo kGxh2131Info{"gxh:21:3:1", kGxh2131, "gx", "Generic Headers 21.3.1", gxh_21_3_1::layout, {}};
constexpr TableInfo kGxh2132Info{"gxh:21:3:2", kGxh2132, "gx", "Generic Headers 21.3.2", gxh_21_3_2::layout, {}};
constexpr TableInfo kGxl2131Info{"gxl:21:3:1", kGxl2131, "gx", "Generic Lines 21.3.1", gxl_21_3_1::layout, {}};
constexpr TableInfo kGxw2130Info{"gxw:21:3:0", kGxw2130, "gx", "Window Layouts 21.3.0", kGxw2130Layout, {}};
constexpr OlderLayout kGxhOlder[] = {{"gxh:21:3:2", kGxh2132, &kGxh2132Info}, {"gxh:21:3:1", kGxh2131, &kGxh2131Info}};
constexpr OlderLayout kGxlOlder[] = {{"gxl:21:3:1", kGxl2131, &kGxl2131Info}};
constexpr OlderLayout kGxwOlder[] = {{"gxw:21:3:0", kGxw2130, &kGxw2130Info}};

// ---- Relations (name, key type, kind reported while stepping, donor, field),
// the tables that may hold links to each table's records, and record parts.
constexpr Relation kGxhRelations[] = {{"Class", 5, 2, "kdt", "Class"}};
constexpr Relation kGxlRelations[] = {{"Header", 1, 1, "gxh", "Header"}};
constexpr Relation kGxmRelations[] = {{"User", 1, 1, "asu", "User"}};
constexpr Relation kGxwRelations[] = {{"User", 1, 2, "asu", "User"}, {"Layout", 5, 2, "opl", "Layout"}};
constexpr std::string_view kGxbHolders[] = {"bmi", "drt", "drw", "jst", "nmc", "opc", "qat", "vdi", "vds", "wor"};
constexpr std::string_view kGxhHolders[] = {"gxl", "jst", "nmc", "opc", "qat"};
constexpr std::string_view kRecordHolders[] = {"jst", "nmc", "opc", "qat"};
constexpr RecordPart kGxbParts[] = {{"Record"}, {"DescripS"}};
constexpr RecordPart kGxhParts[] = {{"Record"}, {"DescripS"}, {"BigValuW"}, {"BigValuX"}, {"BigValuY"}, {"BigValuZ"}};
constexpr RecordPart kGxlParts[] = {{"Record"}, {"BigValuW"}, {"BigValuX"}, {"BigValuY"}, {"BigValuZ"}};
constexpr RecordPart kGxmParts[] = {{"Record"}, {"Notes"}};

constexpr TableInfo kGxb{"gxb", kGxbFile, "gx", "Option Sets", gxb::layout,
                         {.recordName = gxbName, .holders = kGxbHolders, .translation = {.identifying = kGxbKeys},
                          .eventParts = kGxbParts}};
constexpr TableInfo kGxh{"gxh", kGxhFile, "gx", "Generic Headers", gxh::layout,
                         {.recordName = gxhName, .relations = kGxhRelations, .holders = kGxhHolders,
                          .translation = {.identifying = kGxhKeys}, .eventParts = kGxhParts, .olderLayouts = kGxhOlder}};
constexpr TableInfo kGxl{"gxl", kGxlFile, "gx", "Generic Lines", gxl::layout,
                         {.recordName = gxlName, .relations = kGxlRelations, .holders = kRecordHolders,
                          .translation = {.identifying = kGxlKeys}, .eventParts = kGxlParts, .olderLayouts = kGxlOlder}};
constexpr TableInfo kGxm{"gxm", kGxmFile, "gx", "Record Lists", gxm::layout,
                         {.recordName = gxmName, .relations = kGxmRelations, .holders = kRecordHolders,
                          .translation = {.identifying = kGxmKeys}, .eventParts = kGxmParts}};
constexpr TableInfo kGxw{"gxw", kGxwFile, "gx", "Window Layouts", kGxwLayout,
                         {.recordName = gxwName, .clearKeeps = kGxwKeeps, .relations = kGxwRelations,
                          .holders = kRecordHolders, .translation = {.importable = false}, .olderLayouts = kGxwOlder}};

constexpr LayerTraits kMarked{.recNoComponent = -1, .writeMark = true};
// gxw's RecNo is key component -2, and its hooks keep no write mark.
constexpr LayerTraits kGxwTraits{.recNoComponent = -2, .writeMark = false};

// ---- Value fields typed by another field of the record: Count fields from
// First take the types named by the fields from TypeFirst.
struct TypedRun {
  int16_t file, first, count, typeFirst;
};
constexpr TypedRun kTypedRuns[] = {
    {kGxhFile, 2, 4, 40},   // BigValue1-4 by BigField1-4
    {kGxhFile, 44, 32, 8},  // Value1-32 by Field1-32
    {kGxlFile, 1, 4, 47},   // BigValue1-4 by BigField1-4
    {kGxlFile, 11, 4, 7},   // KeyValue1-4 by KeyField1-4
    {kGxlFile, 51, 32, 15}, // Value1-32 by Field1-32
};

// ---- MakeRecord's "NEW:" names
constexpr std::string_view kNewPrefix = "NEW:";

// The number a "NEW:" name holds ("NEW:0012" 12); 0 for any other name.
int32_t newNumber(std::string_view name) {
  name = trim(name);
  if (!name.starts_with(kNewPrefix)) return 0;
  name.remove_prefix(kNewPrefix.size());
  int32_t number = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
  return error == std::errc() && end == name.data() + name.size() ? number : 0;
}

// When the buffer, as a new record, would duplicate another record in Key,
// its last component (a name) becomes "NEW:" and four digits: one past the
// number of the name before "NEW:9999" in the key when that record has the
// same leading components, compared exactly, else 1.
void newNameIn(TableLayer& layer, int key) {
  const TableInfo& table = layer.table();
  const RecordRef record = layer.buffer();
  layer.fileDo(kOpGet0, 0);
  if (layer.fileDo(kOpDuplicateCheck, static_cast<int16_t>(key)) == 0) return;
  const std::vector<std::byte> kept(record.record(), record.record() + table.recordSize());
  const std::vector<std::byte> memos(record.memos(), record.memos() + table.layout.memoSize);
  const std::span<const int16_t> parts = table.key(key).parts();
  const FieldInfo& name = table.fields()[static_cast<std::size_t>(parts.back())];
  writeText(name, record.at(name), "NEW:9999");
  layer.fileDo(kOpSetKey, static_cast<int16_t>(key));
  layer.fileDo(kOpNoMemo, 0);
  layer.fileDo(kOpPrevious, 0);
  bool sameGroup = errorCode() == 0;
  for (std::size_t part = 0; sameGroup && part + 1 < parts.size(); ++part) {
    const FieldInfo& leading = table.fields()[static_cast<std::size_t>(parts[part])];
    sameGroup = std::memcmp(record.at(leading), kept.data() + leading.offset, leading.size) == 0;
  }
  const int32_t next = sameGroup ? newNumber(bytesOf(record.at(name), name.size)) + 1 : 1;
  std::memcpy(record.record(), kept.data(), kept.size());
  std::memcpy(record.memos(), memos.data(), memos.size());
  writeText(name, record.at(name), fmt::format("{}{:04d}", kNewPrefix, next));
  setErrorCode(0);
}

// A typed value of no type: four zero bytes, then blanks.
void emptyValue(const FieldInfo& field, std::byte* at) {
  writeText(field, at, "");
  std::memset(at, 0, std::min<std::size_t>(4, field.size));
}

}  // namespace

std::array<TableLayer*, 9>& gxLayers() {
  static TableLayer gxbLayer{kGxb, kMarked}, gxhLayer{kGxh, kMarked}, gxlLayer{kGxl, kMarked},
      gxmLayer{kGxm, kMarked}, gxwLayer{kGxw, kGxwTraits}, gxh2131{kGxh2131Info, kMarked},
      gxh2132{kGxh2132Info, kMarked}, gxl2131{kGxl2131Info, kMarked}, gxw2130{kGxw2130Info, kGxwTraits};
  static std::array<TableLayer*, 9> layers{&gxbLayer, &gxhLayer, &gxlLayer, &gxmLayer, &gxwLayer,
                                           &gxh2131,   &gxh2132,  &gxl2131,  &gxw2130};
  return layers;
}

TableLayer* gxLayer(int16_t file) {
  for (TableLayer* layer : gxLayers())
    if (layer->fileNo() == file) return layer;
  return nullptr;
}

int16_t gxTypeFieldOf(int16_t file, int16_t field) {
  for (const TypedRun& run : kTypedRuns)
    if (run.file == file && field >= run.first && field < run.first + run.count)
      return static_cast<int16_t>(run.typeFirst + field - run.first);
  return 0;
}

int16_t gxFieldTypeNow(int16_t file, int16_t field) {
  TableLayer* layer = gxLayer(file);
  if (layer == nullptr) return 0;
  const int16_t typeField = gxTypeFieldOf(file, field);
  return typeField == 0 ? layer->fieldType(field) : ZVTYPENUMBER(clip(layer->getField(typeField)));
}

bool gxFileDo(int16_t file, int16_t op, int16_t arg) {
  TableLayer* layer = gxLayer(file);
  if (layer == nullptr || file < 0) return false;
  if (op == kOpClearRecord && (file == kGxhFile || file == kGxlFile)) {
    layer->fileDo(op, arg);
    const RecordRef record = layer->buffer();
    for (const TypedRun& run : kTypedRuns) {
      // Key values keep theirs when the keys are kept; memos stay blank.
      if (run.file != file || run.first <= static_cast<int16_t>(layer->table().memos().size())) continue;
      if (arg != 0 && layer->table().fieldByNumber(run.first)->name.starts_with("Key")) continue;
      for (int16_t field = run.first; field < run.first + run.count; ++field) {
        const FieldInfo& info = *layer->table().fieldByNumber(field);
        emptyValue(info, record.at(info));
      }
    }
    return true;
  }
  if (op == kOpMakeRecord && file == kGxhFile) {
    newNameIn(*layer, gxh::NameKey);
    newNameIn(*layer, gxh::ClassNameKey);
    // The class's next "NEW:" name may be another class's already: then the
    // next over the whole table, which no class holds either.
    newNameIn(*layer, gxh::NameKey);
    return true;
  }
  if (op == kOpMakeRecord && file == kGxwFile) {
    newNameIn(*layer, gxw::UserWindowSiteStationKey);
    return true;
  }
  return false;
}

void gxCopyRecord(uint8_t op, int16_t file) {
  TableLayer* layer = gxLayer(file);
  if (layer == nullptr) return;
  if (file > 0) return layer->copyRecord(op);
  const int16_t current = file == kGxl2131 ? kGxlFile : file == kGxw2130 ? kGxwFile : kGxhFile;
  const RecordRef old = layer->buffer();
  const RecordRef table = gxLayer(current)->buffer();
  if (op == 4 && file == kGxh2131) return declared::copyByName(old, gxLayer(kGxh2132)->buffer(), false);
  if (op == 1 || op == 2 || op == 4) declared::copyByName(old, table, op == 1);
  if (op == 3) declared::copyByName(table, old, false);
}

}  // namespace corvane
