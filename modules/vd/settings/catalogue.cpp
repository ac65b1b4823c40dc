// The catalogue rows, expanded from settings.def at compile time.
#include "modules/vd/settings/catalogue.h"

#include <algorithm>
#include <array>

#include "modules/common/module_list.h"
#include "modules/common/modules.h"
#include "modules/vd/settings/settings.def"
#include "modules/zv/zv.h"
#include "runtime/core/fixed_text.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {

enum class SettingType : int16_t {
#define CORVANE_SETTING_TYPE_NUMBER(name, number, type) name = number,
  CORVANE_SETTING_TYPES(CORVANE_SETTING_TYPE_NUMBER)
#undef CORVANE_SETTING_TYPE_NUMBER
};

struct TypeName {
  int16_t number;
  std::string_view name;
};
constexpr TypeName kTypeNames[] = {
#define CORVANE_SETTING_TYPE_NAME(name, number, type) {number, #name},
    CORVANE_SETTING_TYPES(CORVANE_SETTING_TYPE_NAME)
#undef CORVANE_SETTING_TYPE_NAME
};

constexpr int16_t moduleIndexOf(std::string_view id) {
  for (std::size_t pos = 0; pos < kModuleList.size(); pos += 2)
    if (kModuleList.substr(pos, 2) == id) return static_cast<int16_t>(pos / 2 + 1);
  return 0;
}

// Rows in number order; field indexes count within each module.
constexpr std::array<SettingRow, kSettingCount> buildRows() {
  std::array<SettingRow, kSettingCount> rows{{
#define CORVANE_SETTING_ROW(module, name, type, code, initial, fill) \
  {#name, code, initial, moduleIndexOf(#module), 0, static_cast<int16_t>(SettingType::type), SettingFill::fill},
#define CORVANE_SETTING_MODULE_ROWS(XX, xx) CORVANE_SETTINGS_##xx(CORVANE_SETTING_ROW)
      CORVANE_FOR_EACH_MODULE(CORVANE_SETTING_MODULE_ROWS)
#undef CORVANE_SETTING_MODULE_ROWS
#undef CORVANE_SETTING_ROW
  }};
  int16_t previousModule = 0;
  int16_t field = 0;
  for (SettingRow& row : rows) {
    field = row.moduleIndex == previousModule ? static_cast<int16_t>(field + 1) : int16_t{1};
    previousModule = row.moduleIndex;
    row.fieldIndex = field;
  }
  return rows;
}

constexpr std::array<SettingRow, kSettingCount> kRows = buildRows();

}  // namespace

const SettingRow* vdSettingRow(int16_t number) {
  if (number < 1 || number > kSettingCount) return nullptr;
  return &kRows[static_cast<std::size_t>(number - 1)];
}

// A linear scan: the rows are in character-code order, which a case-blind
// comparison does not follow, so no binary search.
int16_t VDNUMBER(std::string_view name) {
  const std::string_view wanted = clip(name);
  if (wanted.empty()) return 0;
  for (std::size_t i = 0; i < kRows.size(); ++i) {
    if (equalsFolded(kRows[i].name, wanted))
      return static_cast<int16_t>(i + 1);
  }
  return 0;
}

std::string_view vdSettingTypeName(int16_t logicalType) {
  for (const TypeName& type : kTypeNames)
    if (type.number == logicalType) return type.name;
  return {};
}

std::string VDTYPENAME(std::string_view name) {
  const SettingRow* row = vdSettingRow(VDNUMBER(name));
  return row == nullptr ? std::string{} : ZVTYPENAME(row->logicalType);
}

std::string VDGETBOOTSYMBOLS(std::string_view name) {
  const SettingRow* row = vdSettingRow(VDNUMBER(name));
  return row == nullptr ? std::string{} : std::string(FixedText<32>(row->initial).view());
}

}  // namespace corvane
