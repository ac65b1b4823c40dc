// The repair command: rebuilds a damaged data file from the rows that can
// still be read of it. Command line: <damaged> <output> /A /H, or
// <damaged> <output> /A /E:<example>, where the example is a good file of the
// same tables that gives their layout. Exit status 0 when the output was written.
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/gx/data/paths.h"
#include "runtime/store/store.h"

namespace {

int usage() {
  std::fputs("usage: tpsfix <damaged> <output> /A /H | /A /E:<example>\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> names;
  std::string example;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument(argv[i]);
    if (argument.size() > 3 && (argument.starts_with("/E:") || argument.starts_with("/e:"))) {
      example = std::string(argument.substr(3));
    } else if (argument.starts_with("/")) {
      continue;  // /A (all records) and /H (no example) are how this command always works
    } else {
      names.emplace_back(argument);
    }
  }
  if (names.size() != 2) return usage();
  // Names come in the system's form ("recover\corvanemch.tps"), relative to the current folder.
  const std::optional<std::string> damaged = corvane::hostPath(names[0]);
  const std::optional<std::string> output = corvane::hostPath(names[1]);
  const std::optional<std::string> model = example.empty() ? std::optional<std::string>("") : corvane::hostPath(example);
  if (!damaged || !output || !model) return usage();
  const int32_t code = corvane::recoverTables(*damaged, *output, *model);
  if (code != corvane::kStoreOk) {
    std::fprintf(stderr, "tpsfix: %s could not be repaired (%d)\n", names[0].c_str(), code);
    return 1;
  }
  return 0;
}
