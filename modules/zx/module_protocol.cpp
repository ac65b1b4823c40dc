// The protocols every module object follows, kept by the system foundation
// because they call on it and on the general services: START numbering and its
// dependency chain, STOP in reverse order, and the table-driven RUN with its
// error reports. The members are declared with the module frame
// (modules/common/module.h).
#include <algorithm>

#include <fmt/format.h>

#include "modules/common/module.h"
#include "modules/common/module_list.h"
#include "modules/gx/gx.h"
#include "modules/zb/zb.h"
#include "modules/zx/glob.h"
#include "modules/zx/zx.h"
#include "runtime/core/text.h"

namespace corvane {

// Run once, dependencies first. PreStartNo is taken before the chain so that a
// module reached again through a cycle returns at once; PostStartNo after it, so
// that it is higher than every number of every module this one started.
bool Module::START(bool go) {
  if (!go || PreStartNo != 0) return go;
  const std::string myTitle = title();
  ZXUPDATESPLASH(myTitle + " - Pre-initialising...");
  if (!ZBVERSION(kReleaseMajor, kReleaseMinor, myTitle)) return false;
  PreStartNo = ++zx_glob.ZXSTARTCLOCK;
  bool result = true;
  const std::string_view chain = moduleStartChain(index_);
  for (std::size_t pos = 0; pos + 2 <= chain.size(); pos += 3)
    result = moduleById(chain.substr(pos, 2)).START(result);
  if (result) {
    ZXUPDATESPLASH(myTitle + " - Post-initialising...");
    PostStartNo = ++zx_glob.ZXSTARTCLOCK;
  }
  return result;
}

// Called for every value of the start counter from its highest down to 1: the
// module whose finishing number it is stops, the one whose beginning number it
// is forgets it.
void Module::STOP() {
  const int32_t counter = zx_glob.ZXSTARTCLOCK;
  if (counter == 0) return;
  if (PostStartNo == counter) {
    stopWork();
    PostStartNo = 0;
  } else if (PreStartNo == counter) {
    PreStartNo = 0;
  }
}

int32_t Module::RUN(uint8_t opCode, std::string& procName, int16_t paramCount,
                    std::optional<std::span<std::string>> params, std::string* kind) {
  std::span<std::string> slots = params.value_or(std::span<std::string>{});
  slots = slots.first(std::min<std::size_t>(slots.size(), static_cast<std::size_t>(std::max<int16_t>(paramCount, 0))));
  switch (opCode) {
    case 1: return runNextName(procName);
    case 2: return runKind(procName, slots, kind);
    case 3: return runProcedure(procName, slots);
    case 4: return runDescribe(procName, paramCount, slots);
    default:
      return GXDISPLAYERROR(0, fmt::format("{}: Called with illegal OpCode [{}]", runName(), opCode),
                            kRunNotReady);
  }
}

int32_t Module::runNextName(std::string& procName) const {
  if (procKey(procName).empty()) {
    procName = runTable_.empty() ? std::string() : std::string(runTable_.front().name);
    return kRunDone;
  }
  const RunEntry* entry = findRunEntry(procName);
  const RunEntry* next = entry ? entry + 1 : nullptr;
  procName = (next && next != runTable_.data() + runTable_.size()) ? std::string(next->name) : std::string();
  return kRunDone;
}

int32_t Module::illegalFuncName(std::string_view procName) const {
  return GXDISPLAYERROR(0, fmt::format("{}: Called with illegal FuncName [{}]", runName(), clip(procName)),
                        kRunBadArgument);
}

int32_t Module::tooFewSlots(const RunEntry& entry, std::size_t given) const {
  if (given >= entry.paramTypes.size()) return kRunDone;
  return GXDISPLAYERROR(0, fmt::format("{}:{} needs space for {} parameters.", runName(), entry.name,
                                       entry.paramTypes.size()),
                        kRunNotReady);
}

int32_t Module::runKind(std::string_view procName, std::span<std::string> params, std::string* kind) const {
  for (std::string& slot : params) slot = "0";
  if (kind) *kind = "????";
  const RunEntry* entry = findRunEntry(procName);
  if (!entry) return kRunNotFound;
  if (kind) *kind = entry->kind;
  if (entry->kind == "FUNC" || entry->kind == "DROP") {
    if (const int32_t refused = tooFewSlots(*entry, params.size())) return refused;
    for (std::size_t i = 0; i < entry->paramTypes.size(); ++i) params[i] = std::to_string(entry->paramTypes[i]);
  }
  return kRunDone;
}

int32_t Module::runProcedure(std::string_view procName, std::span<std::string> params) const {
  const RunEntry* entry = findRunEntry(procName);
  if (!entry) return illegalFuncName(procName);
  if (entry->kind == "WIND" || entry->proc == nullptr)
    return GXDISPLAYERROR(0, fmt::format("{}:{}: Cannot be executed symbolically", runName(), entry->name),
                          kRunBadArgument);
  if (entry->kind == "FUNC" || entry->kind == "DROP")
    if (const int32_t refused = tooFewSlots(*entry, params.size())) return refused;
  entry->proc(params);
  return kRunDone;
}

int32_t Module::runDescribe(std::string_view procName, int16_t paramCount, std::span<std::string> params) const {
  constexpr int16_t kDescribeSlots = 3;
  if (paramCount != kDescribeSlots || params.size() != kDescribeSlots)
    return GXDISPLAYERROR(0, fmt::format("{}:Describe: Must have 3 parameters", runName()), kRunBadArgument);
  const RunEntry* entry = findRunEntry(procName);
  if (!entry) return illegalFuncName(procName);
  params[0] = entry->menuText;
  params[1] = std::string(1, entry->itemClass);
  params[2] = entry->description;
  return kRunDone;
}

}  // namespace corvane
