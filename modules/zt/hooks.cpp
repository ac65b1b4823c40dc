// Window hooks: the shared hook list, kept in order of window, control and
// procedure under numbered lock 1, and the dispatch that runs the hooked
// procedures after the lock is released.
#include "modules/zt/hooks.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "modules/as/as.h"
#include "modules/gx/gx.h"
#include "modules/zt/zt_state.h"
#include "modules/zx/zx.h"
#include "runtime/core/error_codes.h"

namespace corvane {

using namespace zt_detail;

namespace {

constexpr std::size_t kHookNameSize = 32;
constexpr uint8_t kOpKind = 2;
constexpr uint8_t kOpRun = 3;
constexpr std::size_t kNoAnswerBytes = 4;  // a result still starting with these NULs gave no answer

struct HookEntry {
  std::string WINDOWNAME;
  std::string CONTROLNAME;
  std::string DROPNAME;
  std::string MODULEID;
  auto key() const { return std::tie(WINDOWNAME, CONTROLNAME, DROPNAME); }
};

// ztHookQ: shared by all threads; read and changed under lock 1.
std::vector<HookEntry>& ztHookQ() {
  static std::vector<HookEntry> hooks;
  return hooks;
}

std::string hookName(std::string_view name) { return upper(fixedText(name, kHookNameSize)); }

std::vector<HookEntry>::iterator findHook(const HookEntry& wanted) {
  std::vector<HookEntry>& hooks = ztHookQ();
  const auto at = std::lower_bound(hooks.begin(), hooks.end(), wanted,
                                   [](const HookEntry& a, const HookEntry& b) { return a.key() < b.key(); });
  return at != hooks.end() && at->key() == wanted.key() ? at : hooks.end();
}

std::string names(std::string_view window, std::string_view control, std::string_view procedure) {
  return fmt::format("[{}] [{}] [{}]", clip(window), clip(control), clip(procedure));
}

std::string padded(std::string_view text) {
  std::string value(text.substr(0, kHookNameSize));
  value.resize(kHookNameSize, ' ');
  return value;
}

}  // namespace

int32_t ZTHOOKWINDOW(std::string_view window, std::string_view control, std::string_view procedure) {
  const HookEntry wanted{hookName(window), hookName(control), hookName(procedure), {}};
  ZTCSWAIT(1);
  const bool exists = findHook(wanted) != ztHookQ().end();
  ZTCSRELEASE(1);
  if (exists)
    return GXDISPLAYERROR(0, fmt::format("ztHookWindow: {} is already hooked!", names(window, control, procedure)),
                          kErrorRefused);
  const std::string owner = ASUSEALLOWED(procedure, true);
  if (owner.empty()) return kErrorRefused;
  std::string name(clip(procedure));
  std::array<std::string, 3> types;
  std::string kind;
  if (const int32_t answer = ZXSYSTEMDISPATCHER(owner, kOpKind, name, static_cast<int16_t>(types.size()),
                                                std::span<std::string>(types), &kind);
      answer != 0)
    return answer;
  for (std::size_t i = 0; i < types.size(); ++i)
    if (trim(types[i]) != std::to_string(kHookParamTypes[i]))
      return GXDISPLAYERROR(
          0, fmt::format("ztHookWindow: [{}] must have a prototype of:\n+Str,+Str,-Int", clip(procedure)),
          kErrorRefused);
  ZTCSWAIT(1);
  std::vector<HookEntry>& hooks = ztHookQ();
  HookEntry added = wanted;
  added.MODULEID = owner;
  const bool refused = findHook(wanted) != hooks.end();  // added meanwhile by another thread
  if (!refused)
    hooks.insert(std::upper_bound(hooks.begin(), hooks.end(), added,
                                  [](const HookEntry& a, const HookEntry& b) { return a.key() < b.key(); }),
                 added);
  ZTCSRELEASE(1);
  if (refused)
    return GXDISPLAYERROR(0, fmt::format("ztHookWindow: {} cannot be hooked!", names(window, control, procedure)),
                          kErrorRefused);
  return 0;
}

int32_t ZTUNHOOKWINDOW(std::string_view window, std::string_view control, std::string_view procedure) {
  const HookEntry wanted{hookName(window), hookName(control), hookName(procedure), {}};
  ZTCSWAIT(1);
  const auto found = findHook(wanted);
  const bool exists = found != ztHookQ().end();
  if (exists) ztHookQ().erase(found);
  ZTCSRELEASE(1);
  if (!exists)
    return GXDISPLAYERROR(0, fmt::format("ztUnHookWindow: {} is not hooked!", names(window, control, procedure)),
                          kErrorRefused);
  return 0;
}

uint8_t ztHookDispatch(std::string_view window, std::string_view control) {
  const std::string w = hookName(window);
  const std::string c = hookName(control);
  std::vector<HookEntry> run;
  ZTCSWAIT(1, true);
  const auto copy = [&](std::string_view hookWindow, std::string_view hookControl) {
    for (const HookEntry& hook : ztHookQ())
      if (hook.WINDOWNAME == hookWindow && hook.CONTROLNAME == hookControl) run.push_back(hook);
  };
  copy("", "");
  copy(w, "");
  if (!c.empty()) copy(w, c);
  ZTCSRELEASE(1, true);
  for (const HookEntry& hook : run) {
    std::array<std::string, 3> params{padded(window), padded(control), std::string(kHookNameSize, '\0')};
    std::string name = hook.DROPNAME;
    if (ZXSYSTEMDISPATCHER(hook.MODULEID, kOpRun, name, static_cast<int16_t>(params.size()),
                           std::span<std::string>(params)) != 0)
      ZTUNHOOKWINDOW(hook.WINDOWNAME, hook.CONTROLNAME, hook.DROPNAME);
    const std::string& result = params[2];
    const bool answered =
        result.size() < kNoAnswerBytes || result.find_first_not_of('\0') < kNoAnswerBytes;
    if (answered) return static_cast<uint8_t>(result.empty() ? 0 : result[0]);
  }
  return 0;
}

uint8_t ZTWINDOWEVENT() {
  const Event& event = currentEvent();
  if (event.code == 0) return 0;
  Window* window = topWindow();
  if (!window) return 0;
  const auto keyword = [](std::string_view text) {
    text = text.substr(0, kHookNameSize);
    if (!text.empty() && text.front() == '~') text.remove_prefix(1);
    return std::string(clip(text));
  };
  const std::string w = keyword(window->helpKeyword);
  if (w.empty()) return 0;
  std::string c;
  if (event.control >= 1 && event.control <= window->controlCount())
    c = keyword(window->control(event.control).helpKeyword);
  return ztHookDispatch(w, c);
}

}  // namespace corvane
