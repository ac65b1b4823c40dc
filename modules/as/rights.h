// Use rights of procedures, fields and events. Stand-in: until users and their
// rights arrive, every user may use every procedure, see every field and send
// every event.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The module that owns the runnable procedure when the user may use it; blank
// when no module knows the name (or the user may not use it).
std::string ASUSEALLOWED(std::string_view procedure, bool quiet = false);
// True when the user may view (Edit: change) the named field ("asu:Groups").
bool ASFIELDALLOWED(std::string_view fieldName, bool edit = false, bool quiet = false, bool doRegister = false);
// For tests of the callers of ASFIELDALLOWED until the field rights arrive:
// the answer it gives instead of allowing every field (nullptr: allow again).
using FieldRightsFn = bool (*)(std::string_view fieldName, bool edit);
void asSetFieldRightsForTests(FieldRightsFn rights);
// False when session blanking refuses the current event.
bool ASEVENTALLOWED(bool noEventLogging = false);
// True when the current user may insert (1), change (2), delete (3) or select
// (4) records of the table (0: all of these); a refusal is shown unless Quiet.
// Stand-in: every user may.
bool ASACCESSALLOWED(int16_t file, uint8_t operation, uint8_t quiet = 0);
// With no mask: the current user holds the super-user group (1) and is neither
// the shop-floor nor the agent user; with a mask: holds group 1. Stand-in: from
// the current user's groups (ASUSERGROUPS); no user is the shop-floor user.
bool ASISORBISANDE(std::optional<int32_t> mask = std::nullopt);
// The rights editor for a procedure.
void ASSETSECURITY(std::string_view procedure, int16_t file = 0, int32_t menu = 0, int32_t wizard = 0,
                   int32_t setting = 0);

}  // namespace corvane
