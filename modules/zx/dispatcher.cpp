// The system dispatcher and the walkers over the module list.
#include <fmt/format.h>

#include "modules/common/module.h"
#include "modules/common/module_list.h"
#include "modules/gx/gx.h"
#include "modules/zx/zx.h"
#include "runtime/core/text.h"

namespace corvane {
namespace {

constexpr uint8_t kOpKind = 2;

// A request with no parameters reaches the module with neither Params nor
// Kind, whatever the caller gave; otherwise the count is cut to the slots given.
int32_t callRun(int index, uint8_t opCode, std::string& procName, int16_t paramCount,
                std::optional<std::span<std::string>> params, std::string* kind) {
  Module& module = moduleAt(index);
  if (paramCount == 0) return module.RUN(opCode, procName);
  const std::size_t slots = params ? params->size() : 0;
  if (static_cast<std::size_t>(paramCount) > slots) paramCount = static_cast<int16_t>(slots);
  return module.RUN(opCode, procName, paramCount, params, kind);
}

}  // namespace

int32_t ZXSYSTEMDISPATCHER(std::string_view moduleId, uint8_t opCode, std::string& procName,
                           int16_t paramCount, std::optional<std::span<std::string>> params, std::string* kind) {
  const std::string_view id = clip(moduleId);
  if (const int index = moduleIndex(id); index != 0)
    return callRun(index, opCode, procName, paramCount, params, kind);
  if (id.empty() && opCode == kOpKind) {
    int32_t answer = 0;
    for (int index = 1; index <= kModuleCount; ++index) {
      answer = callRun(index, opCode, procName, paramCount, params, kind);
      if (answer == 0) return 0;
    }
    return answer;
  }
  return GXDISPLAYERROR(0, fmt::format("zxSystemDispatcher: Called with illegal ModuleId [{}]", id),
                        kRunNotReady);
}

bool ZXABOUTMODULE(std::string& moduleId, int32_t& buildDate, int32_t& buildTime, int16_t& buildNumber,
                   std::string& title) {
  const std::string_view id = clip(moduleId);
  int next = 1;
  if (!id.empty()) {
    const int index = moduleIndex(id);
    if (index == 0 || index == kModuleCount) return false;
    next = index + 1;
  }
  moduleAt(next).ABOUT(buildDate, buildTime, buildNumber, title);
  moduleId = std::string(corvane::moduleId(next));
  return true;
}

std::string ZXMODULENAME(std::string_view moduleId) {
  constexpr std::size_t kTitleSize = 32;
  std::string walked;
  std::string title;
  int32_t date = 0;
  int32_t time = 0;
  int16_t number = 0;
  while (walked != clip(moduleId) && ZXABOUTMODULE(walked, date, time, number, title)) {
  }
  return title.substr(0, kTitleSize);
}

uint8_t ZXMODULENAMES(uint8_t index, std::string* id, std::string* id2, std::string* name) {
  if (index >= kModuleCount) {
    for (std::string* out : {id, id2, name})
      if (out) out->clear();
    return 0;
  }
  const int oneBased = index + 1;
  for (std::string* out : {id, id2})
    if (out) *out = moduleId(oneBased);
  if (name) *name = moduleNameOf(oneBased);
  return static_cast<uint8_t>(oneBased);
}

}  // namespace corvane
