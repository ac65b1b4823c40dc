// Stand-in display texts: measures only.
#include <cstring>
#include <fmt/format.h>

#include "modules/zv/zv.h"

namespace corvane {

uint8_t ZVFORMAT(int16_t type, std::string_view value, std::string& text, uint8_t /*shortForm*/) {
  text.clear();
  int32_t unit = 0;
  double amount = 0;
  if (type != kMeasureLType || value.size() != sizeof unit + sizeof amount) return 0;
  std::memcpy(&unit, value.data(), sizeof unit);
  std::memcpy(&amount, value.data() + sizeof unit, sizeof amount);
  text = fmt::format("{} #{}", amount, unit);
  return 1;
}

}  // namespace corvane
