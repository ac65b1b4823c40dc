// Stand-in typed values: a value's packed form is its text; the type names are
// those of the types that settings use, from the settings catalogue.
#include "modules/zv/logical_types.h"

#include <string>

#include "modules/vd/settings/catalogue.h"

namespace corvane {

std::string ZVPACK(int16_t /*type*/, std::string_view value) {
  return std::string(value.substr(0, kPackedSize));
}

std::string ZVUNPACK(int16_t /*type*/, std::string_view packed) {
  while (!packed.empty() && packed.back() == ' ') packed.remove_suffix(1);
  return std::string(packed);
}

std::string ZVTYPENAME(int16_t type) { return std::string(vdSettingTypeName(type)); }

}  // namespace corvane
