// Logical type names. Stand-in until the logical type system: the names of the
// types that settings use, from the settings catalogue.
#include "modules/vd/settings/catalogue.h"
#include "modules/zv/zv.h"

namespace corvane {

std::string ZVTYPENAME(int16_t type) { return std::string(vdSettingTypeName(type)); }

}  // namespace corvane
