// What is particular to the default tables beyond their declarations: record
// names, relations, holders, event-log parts, the clear of Value and the value
// placement rule, and their layers.
#include "modules/vd/tables/vd_tables.h"

#include "modules/vd/defaults/defaults.h"

#include <algorithm>
#include <cstring>

#include "modules/zf/zf.h"
#include "modules/zv/catalogue.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {

std::string vdsName(const RecordRef& record, int /*style*/) {
  return std::string(trim(record.as<vds::Record>().Name.view()));
}

// The owner as the file system describes it, and the setting as users know it
// (its mnemonic).
std::string vdiName(const RecordRef& record, int /*style*/) {
  const vdi::Record& vdi = record.as<vdi::Record>();
  std::string setting;
  vdDefNamInfo(vdi.Name, &setting, nullptr);
  return ZFDESCRIBE(trim(vdi.File.view()), vdi.Rec, false) + "," + std::string(trim(setting));
}

// The links a default record holds; the link registry reads them through the
// module's link hooks (they come with the registry).
constexpr Relation kVdiRelations[] = {{"Rec", 3, 2, "", "Rec"}, {"Value", 6, 2, "", "Value"}};
constexpr Relation kVdsRelations[] = {{"Value", 6, 2, "", "Value"}};
constexpr std::string_view kVdiHolders[] = {"jst", "nmc", "opc", "qat"};
constexpr std::string_view kVdsHolders[] = {"asc", "jst", "nmc", "opc", "qat"};
constexpr RecordPart kParts[] = {{"Record"}, {"DescripS"}, {"BigValue"}};
constexpr std::string_view kVdsIdentifying[] = {"Name"};
constexpr std::string_view kVdsExported[] = {"Type", "Groups", "Class", "Mnemonic", "Value", "Description"};
constexpr std::string_view kVdiIdentifying[] = {"File", "Rec", "Name"};
constexpr std::string_view kVdiExported[] = {"Type", "Value", "Description"};

// The 21.3.0 layouts differ only in ValueRIKey, which compared without case;
// the upgrade copies their records field by field and the memos whole.
constexpr TableInfo kVdi2130Info{"vdi", kVdiFile, "vd", "Instance Defaults", vdi_21_3_0::layout, {}};
constexpr TableInfo kVds2130Info{"vds", kVdsFile, "vd", "System Defaults", vds_21_3_0::layout, {}};
constexpr OlderLayout kVdiOlder[] = {{"vdi:21:3:0", kVdi2130, &kVdi2130Info}};
constexpr OlderLayout kVdsOlder[] = {{"vds:21:3:0", kVds2130, &kVds2130Info}};

constexpr TableInfo kVdi{"vdi", kVdiFile, "vd", "Instance Defaults", vdi::layout,
                         {.recordName = vdiName,
                          .relations = kVdiRelations,
                          .holders = kVdiHolders,
                          .translation = {.identifying = kVdiIdentifying, .exported = kVdiExported},
                          .eventParts = kParts,
                          .olderLayouts = kVdiOlder}};
constexpr TableInfo kVds{"vds", kVdsFile, "vd", "System Defaults", vds::layout,
                         {.recordName = vdsName,
                          .relations = kVdsRelations,
                          .holders = kVdsHolders,
                          .translation = {.identifying = kVdsIdentifying, .exported = kVdsExported},
                          .eventParts = kParts,
                          .olderLayouts = kVdsOlder}};

constexpr LayerTraits kTraits{.recNoComponent = -2, .writeMark = true};

// Value and BigValue of the record in the buffer.
struct ValueFields {
  std::span<char> value;
  std::span<char> big;
  std::string_view type;
};
ValueFields valueFields(int16_t file) {
  if (file == kVdsFile) return {vdsRecord().Value.span(), vdsMemos().BigValue.span(), vdsRecord().Type.view()};
  return {vdiRecord().Value.span(), vdiMemos().BigValue.span(), vdiRecord().Type.view()};
}

}  // namespace

int16_t vdOwnerFile = 0;
int32_t vdOwnerRecNo = 0;

std::array<TableLayer*, 2>& vdLayers() {
  static TableLayer vdi{kVdi, kTraits}, vds{kVds, kTraits};
  static std::array<TableLayer*, 2> layers{&vdi, &vds};
  return layers;
}

TableLayer& vdLayer(int16_t file) { return *vdLayers().at(file == kVdsFile ? 1 : 0); }

void vdClearRecord(int16_t file) {
  zfClearRecordThis(file, 0);
  const std::span<char> value = valueFields(file).value;
  std::fill(value.begin() + 4, value.end(), ' ');
}

bool vdIsBigType(std::string_view typeName) {
  return static_cast<std::size_t>(ZVSIZE(clip(typeName))) > kShortValueLength;
}

std::string vdRecordValue(int16_t file) {
  const ValueFields fields = valueFields(file);
  const std::span<char> from = vdIsBigType(fields.type) ? fields.big : fields.value;
  return std::string(from.begin(), from.end());
}

void vdPutRecordValue(int16_t file, std::string_view packed) {
  const ValueFields fields = valueFields(file);
  const bool big = vdIsBigType(fields.type);
  const std::span<char> into = big ? fields.big : fields.value;
  const std::span<char> other = big ? fields.value : fields.big;
  // Both fields are blank-padded past the value, as a cleared record has them.
  std::fill(into.begin(), into.end(), ' ');
  std::copy_n(packed.begin(), std::min(packed.size(), into.size()), into.begin());
  std::fill(other.begin(), other.end(), ' ');
  if (big) std::fill_n(other.begin(), 4, '\0');
}

bool vdPlaceRecordValue(int16_t file) {
  const ValueFields fields = valueFields(file);
  const bool big = vdIsBigType(fields.type);
  const std::span<char> used = big ? fields.big : fields.value;
  const std::span<char> unused = big ? fields.value : fields.big;
  const auto empty = [](std::span<const char> field) {
    return std::all_of(field.begin(), field.end(), [](char c) { return c == ' ' || c == '\0'; });
  };
  if (empty(unused)) return false;
  if (empty(used)) {
    std::fill(used.begin(), used.end(), ' ');
    std::copy_n(unused.begin(), std::min(used.size(), unused.size()), used.begin());
  }
  std::fill(unused.begin(), unused.end(), ' ');
  if (big) std::fill_n(unused.begin(), 4, '\0');
  return true;
}

}  // namespace corvane
