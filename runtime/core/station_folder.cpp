// The station folder, chosen once by the main program.
#include "runtime/core/station_folder.h"

#include <cstdlib>
#include <mutex>

namespace corvane {
namespace {

namespace fs = std::filesystem;

struct Chosen {
  std::mutex mutex;
  fs::path folder;
};

Chosen& chosen() {
  static Chosen state;
  return state;
}

}  // namespace

fs::path defaultStationFolder() {
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) return fs::path(config) / "corvane";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".config" / "corvane";
  return fs::current_path() / ".corvane";
}

void setStationFolder(const fs::path& folder) {
  std::lock_guard lock(chosen().mutex);
  chosen().folder = folder;
}

fs::path stationFolder() {
  {
    std::lock_guard lock(chosen().mutex);
    if (!chosen().folder.empty()) return chosen().folder;
  }
  return defaultStationFolder();
}

}  // namespace corvane
