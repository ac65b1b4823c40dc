// The start of the file-system benchmarks: a temporary folder with a new, empty
// registry chosen as this process's, on a thread the run-time library knows.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "modules/gx/data/paths.h"
#include "modules/zf/glob.h"
#include "modules/zf/zf.h"
#include "runtime/core/last_error.h"
#include "runtime/threads/threads.h"

namespace corvane::bench {

// Folder receives the folder's path (remove it when done); false when any step fails.
inline bool makeRegistryFolder(std::string_view name, std::string& folder) {
  folder = (std::filesystem::temp_directory_path() / fmt::format("corvane-bench-{}-XXXXXX", name)).string();
  if (mkdtemp(folder.data()) == nullptr) return false;
  std::ofstream(folder + "/corvane.tcf").put('\0');
  if (adoptThread() == 0) return false;
  zf_glob.ZFREGISTRYPATH = systemPath(folder + "/corvanezfr");
  ZFPUTNAME(kRegistryFile, zf_glob.ZFREGISTRYPATH);
  zfCreateThis(kRegistryFile);
  return errorCode() == 0;
}

}  // namespace corvane::bench
