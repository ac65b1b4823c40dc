// Stand-in: no audit trail yet.
#include "modules/as/audit.h"

namespace corvane {

void ASAUDITSETCONTEXT(std::optional<std::string_view> /*context*/) {}

}  // namespace corvane
