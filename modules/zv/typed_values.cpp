// Typed values. Stand-in: values show as their plain text and the type numbers
// are those of the basic types, until the logical type system arrives.
#include <array>
#include <cstring>
#include <fmt/format.h>
#include <utility>

#include "modules/zv/zv.h"
#include "runtime/core/text.h"

namespace corvane {

bool ZVFORMAT(int16_t type, const AnyValue& value, std::string& text, bool /*shortForm*/) {
  const std::string* bytes = value.rawText();
  int32_t unit = 0;
  double amount = 0;
  if (type == kMeasureLType && bytes && bytes->size() == sizeof unit + sizeof amount) {
    std::memcpy(&unit, bytes->data(), sizeof unit);
    std::memcpy(&amount, bytes->data() + sizeof unit, sizeof amount);
    text = fmt::format("{} #{}", amount, unit);
    return true;
  }
  text = value.toText();
  return true;
}

bool ZVPACKEDFORMAT(int16_t /*type*/, std::string_view packed, std::string& text, bool /*flag*/) {
  text = std::string(trim(packed));
  return true;
}

int16_t ZVTYPENUMBER(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, int16_t>, 18> kTypes = {{
      {"FILENAM", 1}, {"FILENO", 2}, {"USERNO", 5}, {"WORKER", 6}, {"MENUNO", 7}, {"PATHNAM", 41},
      {"DATE", 44}, {"CLOCK", 45}, {"INT", 46}, {"BYTE", 48}, {"REAL", 49}, {"PERCENT", 50},
      {"FLAG", 51}, {"STR", 54}, {"MATERIAL", 69}, {"RESTYP", 131}, {"MEASURE", 150}, {"RECNO", 170},
  }};
  const std::string key(clip(upper(padTo(name, 8))));
  for (const auto& [typeName, number] : kTypes)
    if (key == typeName) return number;
  return 0;
}

}  // namespace corvane
