// Stand-in rights over settings: every change is allowed.
#include "modules/as/default_rights.h"

#include "modules/as/glob.h"

namespace corvane {

bool ASDEFAULTUPDATEALLOWED(std::optional<std::string_view> /*name*/, bool /*quiet*/) { return true; }
bool ASISSUBORDINATE(int32_t /*userRecNo*/, bool /*quiet*/) { return true; }
int32_t ASUSERGROUPS() { return as_glob.asUserGroups; }
void ASDEFAULTFLUSH() {}

}  // namespace corvane
