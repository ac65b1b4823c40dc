// Stand-in: no audit trail yet.
#include "modules/as/audit.h"

namespace corvane {

void ASAUDITSETCONTEXT(std::optional<std::string_view> /*context*/) {}
void ASAUDITPUSH() {}
void ASAUDITPOP() {}

void ASAUDITLOG(std::optional<std::string_view> /*text*/, int16_t /*file*/, int32_t /*recNo*/) {}

}  // namespace corvane
