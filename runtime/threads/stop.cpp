// Fatal stops on internal inconsistencies.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "runtime/threads/threads.h"

namespace corvane {
namespace {

bool debuggerAttached() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("TracerPid:", 0) == 0) return std::atoi(line.c_str() + 10) != 0;
  return false;
}

}  // namespace

void stopProgram(std::string_view message, bool offerDebugger) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
  if (offerDebugger && debuggerAttached()) std::raise(SIGTRAP);
  std::_Exit(1);
}

}  // namespace corvane
