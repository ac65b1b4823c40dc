// The Access Security module as; this header is the module's interface to the others.
#pragma once

#include <cstdint>
#include <optional>

#include "modules/as/audit.h"
#include "modules/as/default_rights.h"
#include "modules/as/password.h"
#include "modules/as/rights.h"
#include "modules/as/sessions.h"
#include "modules/as/tables.h"
#include "modules/common/lifecycle.h"
#include "runtime/core/fixed_text.h"

namespace corvane {

// True in the agent session (reporter, timed jobs), where nobody sits at the
// screen. Stand-in: never.
bool ASISAGENT();

// Whether the table's given-back document numbers may be issued again; unless
// QueryOnly, Value becomes the table's setting and the one before is answered.
// Stand-in: no table has a security record, so none reuses until a value is
// stored, which is kept in memory for the process.
uint8_t ASUSESERNOHOLES(int16_t file, std::optional<uint8_t> value = std::nullopt, uint8_t queryOnly = 1);

}  // namespace corvane
