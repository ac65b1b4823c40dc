// Display texts of typed values. Stand-in: values show as their plain text until
// the format cache and the owners' display texts arrive.
#include <fmt/format.h>

#include "modules/um/um.h"
#include "modules/zv/zv.h"
#include "runtime/core/text.h"

namespace corvane {

bool ZVFORMAT(int16_t type, ValueRef value, std::string& text, bool /*shortForm*/) {
  if (type == kTypeMeasure && value.storage().size() >= sizeof(MEASURE)) {
    const std::string_view bytes = value.storage();
    text = fmt::format("{} #{}", numberToText(bytesAsNumber<double>(bytes, sizeof(int32_t))),
                       bytesAsNumber<int32_t>(bytes, 0));
    return true;
  }
  text = clip(value.text());
  return true;
}

bool ZVPACKEDFORMAT(int16_t type, std::string_view packed, std::string& text, bool flag) {
  switch (zvTypeClass(type)) {
    case TypeClass::None:
      text = trim(packed);
      return true;
    case TypeClass::Text:
    case TypeClass::Block: return ZVFORMAT(type, ValueRef::bytes(packed), text, flag);
    default: {
      double number = 0;
      ZVUNPACK(type, packed, number);
      return ZVFORMAT(type, number, text, flag);
    }
  }
}

}  // namespace corvane
