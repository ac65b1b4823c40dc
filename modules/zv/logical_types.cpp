// Stand-in typed values: a value's packed form is its text.
#include "modules/zv/logical_types.h"

#include <string>

namespace corvane {

std::string ZVPACK(int16_t /*type*/, std::string_view value) {
  return std::string(value.substr(0, kPackedSize));
}

std::string ZVUNPACK(int16_t /*type*/, std::string_view packed) {
  while (!packed.empty() && packed.back() == ' ') packed.remove_suffix(1);
  return std::string(packed);
}


std::string ZVTYPENAME(int16_t type) {
  switch (type) {
    case 4: return "Proc";
    case 46: return "Int";
    case 51: return "Flag";
    case 54: return "Str";
    default: return "Type" + std::to_string(type);
  }
}

}  // namespace corvane
