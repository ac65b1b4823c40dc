// The audit trail's context. Stand-in: no audit trail yet; the call does nothing.
#pragma once

#include <optional>
#include <string_view>

namespace corvane {

// Without a context, refreshes the audit trail's record of the current window
// and control.
void ASAUDITSETCONTEXT(std::optional<std::string_view> context = std::nullopt);

}  // namespace corvane
