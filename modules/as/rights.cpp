// Stand-in rights: the owner of a procedure is the module whose run table knows
// it; everything is allowed.
#include "modules/as/rights.h"

#include <array>
#include <atomic>

#include "modules/as/as.h"
#include "modules/as/default_rights.h"
#include "modules/common/module.h"
#include "modules/common/module_list.h"

namespace corvane {
namespace {

constexpr std::size_t kParameterSlots = 32;  // room for any procedure's parameter types

std::atomic<FieldRightsFn> fieldRightsForTests{nullptr};

}  // namespace

std::string ASUSEALLOWED(std::string_view procedure, bool /*quiet*/) {
  for (int index = 1; index <= kModuleCount; ++index) {
    std::string name(procedure);
    std::string kind;
    std::array<std::string, kParameterSlots> types;
    if (moduleAt(index).RUN(2, name, static_cast<int16_t>(types.size()), std::span<std::string>(types), &kind) ==
        kRunDone)
      return std::string(moduleId(index));
  }
  return {};
}

bool ASFIELDALLOWED(std::string_view fieldName, bool edit, bool /*quiet*/, bool /*doRegister*/) {
  const FieldRightsFn rights = fieldRightsForTests.load();
  return rights == nullptr || rights(fieldName, edit);
}

void asSetFieldRightsForTests(FieldRightsFn rights) { fieldRightsForTests.store(rights); }

bool ASEVENTALLOWED(bool /*noEventLogging*/) { return true; }

bool ASACCESSALLOWED(int16_t /*file*/, uint8_t /*operation*/, uint8_t /*quiet*/) { return true; }

bool ASISORBISANDE(std::optional<int32_t> mask) {
  constexpr int32_t kSuperUserGroup = 1;
  const bool superUser = (ASUSERGROUPS() & kSuperUserGroup) != 0;
  return mask ? superUser : superUser && !ASISAGENT();
}

void ASSETSECURITY(std::string_view /*procedure*/, int16_t /*file*/, int32_t /*menu*/, int32_t /*wizard*/,
                   int32_t /*setting*/) {}

}  // namespace corvane
