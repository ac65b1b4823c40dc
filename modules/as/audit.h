// The audit trail's context and records. Stand-in: no audit trail yet; the calls
// do nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace corvane {

// Without a context, refreshes the audit trail's record of the current window
// and control.
void ASAUDITSETCONTEXT(std::optional<std::string_view> context = std::nullopt);
// Saves the audit context of the window that opens, and gives it back when it closes.
void ASAUDITPUSH();
void ASAUDITPOP();
// Writes Text to the audit trail for File and RecNo (0: none); without a text,
// the control of the current event.
void ASAUDITLOG(std::optional<std::string_view> text = std::nullopt, int16_t file = 0, int32_t recNo = 0);

}  // namespace corvane
