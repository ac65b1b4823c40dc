// Who may change settings: the right to change a default, a user record's
// subordination to the current user, the current user's groups and the cache of
// those rights. Stand-in: until users and their rights arrive, everything is
// allowed and the user is in the groups the global block names.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace corvane {

// True when the current user may change the named setting (omitted: the vds
// record in the buffer). Quiet shows no refusal.
bool ASDEFAULTUPDATEALLOWED(std::optional<std::string_view> name = std::nullopt, bool quiet = false);
// True when the user or role record lies within the current user's rights.
bool ASISSUBORDINATE(int32_t userRecNo, bool quiet = false);
// The current user's groups, one bit per group (as_glob.asUserGroups).
int32_t ASUSERGROUPS();
// Empties the cache of default update rights.
void ASDEFAULTFLUSH();

}  // namespace corvane
