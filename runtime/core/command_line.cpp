// The program's command line and its switches.
#include "runtime/core/command_line.h"

#include "runtime/core/text.h"

namespace corvane {
namespace {

std::vector<std::string>& storedArgs() {
  static std::vector<std::string> args;
  return args;
}

}  // namespace

void setCommandLine(std::span<const std::string> args) {
  storedArgs().assign(args.begin(), args.end());
}

const std::vector<std::string>& commandLine() { return storedArgs(); }

namespace {
std::string& storedProgram() {
  static std::string program;
  return program;
}
}  // namespace

void setProgramPath(std::string_view path) { storedProgram() = path; }
std::string programPath() { return storedProgram(); }

std::string commandSwitch(std::string_view name) {
  const bool takesValue = !name.empty() && name.back() == '=';
  for (const std::string& arg : storedArgs()) {
    if (takesValue) {
      if (arg.size() >= name.size() && equalsFolded(std::string_view(arg).substr(0, name.size()), name))
        return arg.substr(name.size());
    } else if (equalsFolded(arg, name)) {
      return "1";
    }
  }
  return {};
}

}  // namespace corvane
