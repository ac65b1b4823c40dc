// The settings catalogue as rows the default system reads: one row per setting
// number (1 to 917) with its name, constraint code, initial value, owning module,
// field index and logical type, and the lookups by name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

inline constexpr int16_t kSettingCount = 917;

// How far a catalogue row is settled (see settings.def).
enum class SettingFill : uint8_t { Given, Partial, Open };

struct SettingRow {
  std::string_view name;
  std::string_view code;      // viewing constraint code
  std::string_view initial;   // initial value in symbolic form
  int16_t moduleIndex = 0;    // 1 to 35
  int16_t fieldIndex = 0;     // from 1 within the module
  int16_t logicalType = 0;
  SettingFill fill = SettingFill::Open;
};

// The row of a setting number; nullptr outside 1 to 917.
const SettingRow* vdSettingRow(int16_t number);

// The number of the setting with this name (case and trailing blanks ignored);
// 0 when no setting has it.
int16_t VDNUMBER(std::string_view name);
// The name of the setting's logical type; empty when no setting has the name.
std::string VDTYPENAME(std::string_view name);
// The setting's initial value as 32 blank-padded characters; empty when no
// setting has the name.
std::string VDGETBOOTSYMBOLS(std::string_view name);

// The name of a logical type that settings use; empty for any other number.
std::string_view vdSettingTypeName(int16_t logicalType);

}  // namespace corvane
