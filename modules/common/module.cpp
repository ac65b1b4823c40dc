// The module frame's own members: names, the run table's look-up, ABOUT and
// SETVERSION from the build. The start, stop and RUN protocols, which call on the
// system foundation and the general services, are the foundation's
// (modules/zx/module_protocol.cpp).
#include "modules/common/module.h"

#include <algorithm>
#include <cctype>
#include <fmt/format.h>

#include "modules/common/build_info.h"
#include "modules/common/module_list.h"
#include "runtime/core/text.h"

namespace corvane {
// Procedure names are compared in upper case over their first 32 characters.
std::string Module::procKey(std::string_view name) {
  constexpr std::size_t kProcNameSize = 32;
  std::string key(clip(name.substr(0, kProcNameSize)));
  std::transform(key.begin(), key.end(), key.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return key;
}

Module::Module(std::string_view id, std::span<const RunEntry> runTable)
    : id_(id), index_(moduleIndex(id)), runTable_(runTable) {}

std::string_view Module::name() const { return moduleNameOf(index_); }

std::string Module::title() const { return fmt::format("{}:{}", id_, name()); }

std::string Module::runName() const { return fmt::format("{}Run", id_); }

void Module::SETVERSION(std::string& version, std::string& stamps, std::string& buildTime) {
  const BuildInfo& build = buildInfo();
  version = fmt::format("{}.{}.{} {}", build.major, build.minor, build.number, build.dateText);
  stamps.clear();
  for (int i = 0; i < 5; ++i) stamps += fmt::format(",{}", build.stamp);
  buildTime = fmt::format("{} {}", build.dateText, build.timeText);
}

void Module::ABOUT(int32_t& buildDate, int32_t& buildTime, int16_t& buildNumber, std::string& title) {
  const BuildInfo& build = buildInfo();
  buildDate = build.date;
  buildTime = build.time;
  buildNumber = build.number;
  title = this->title();
}

const RunEntry* Module::findRunEntry(std::string_view procName) const {
  const std::string key = procKey(procName);
  if (key.empty()) return nullptr;
  for (const RunEntry& entry : runTable_)
    if (procKey(entry.name) == key) return &entry;
  return nullptr;
}

}  // namespace corvane
