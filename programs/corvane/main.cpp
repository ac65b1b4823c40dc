// The main program: one station. Keeps its command line for the subsystems that
// read the start-up switches, brings the system up and takes it down again.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "modules/common/module.h"
#include "modules/common/module_list.h"
#include "modules/zd/zd.h"
#include "modules/zf/zf.h"
#include "modules/zx/glob.h"
#include "modules/zx/zx.h"
#include "runtime/core/command_line.h"
#include "runtime/core/station_folder.h"
#include "runtime/core/text.h"
#include "runtime/web/station_screen.h"
#include "usage.h"

namespace {

namespace fs = std::filesystem;
using namespace corvane;

constexpr std::string_view kStationFolderOption = "--station-folder=";

// The ids of the modules in the order in which they finished starting.
std::vector<std::string_view> finishOrder() {
  std::vector<std::pair<int32_t, std::string_view>> finished;
  for (int index = 1; index <= kModuleCount; ++index) {
    const Module& module = moduleAt(index);
    if (module.PostStartNo != 0) finished.emplace_back(module.PostStartNo, module.id());
  }
  std::sort(finished.begin(), finished.end());
  std::vector<std::string_view> ids;
  for (const auto& entry : finished) ids.push_back(entry.second);
  return ids;
}

// Whether Arg is a start-up switch that the usage text lists: the first word of
// each line there that starts with two blanks and a letter or "/" ("/fast",
// "name=NAME" for "name="), names compared in any case.
bool knownSwitch(std::string_view arg) {
  std::string_view rest = kUsage;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    if (line.size() < 3 || !line.starts_with("  ") || line[2] == ' ' || line[2] == '-') continue;
    std::string_view name = line.substr(2, line.find(' ', 2) - 2);
    if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
      name = name.substr(0, equals + 1);
      if (arg.size() >= name.size() && equalsFolded(arg.substr(0, name.size()), name)) return true;
    } else if (equalsFolded(arg, name)) {
      return true;
    }
  }
  return false;
}

// Takes the station folder's screen and binds its port, before any module
// loads: a busy port or a folder served already ends the program at once.
std::unique_ptr<web::StationScreen> openScreen(const fs::path& stationFolder, const web::ServerOptions& options) {
  std::unique_ptr<web::StationScreen> screen;
  try {
    screen = std::make_unique<web::StationScreen>(stationFolder, options, stationFolder.string());
  } catch (const std::exception& fault) {
    fmt::print(stderr, "corvane: {}\n", fault.what());
    return nullptr;
  }
  try {
    screen->start();
  } catch (const std::exception& fault) {
    fmt::print(stderr,
               "corvane: cannot serve the screen on {}:{}: {}\n"
               "  Another program may use that port: stop it, or choose another with --listen=HOST:PORT "
               "(port 0 takes any free port).\n",
               options.host, options.port, fault.what());
    return nullptr;
  }
  fmt::print("Screen: open {}\n", screen->address());
  return screen;
}

}  // namespace

int main(int argc, char** argv) {
  // Stop signals are taken by waitForStop() alone, on this thread; every thread
  // started from here inherits the block.
  web::blockStopSignals();
  // Line by line even into a pipe or a log, so whoever watches sees how far the start got.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);

  std::vector<std::string> switches;
  fs::path stationFolder = defaultStationFolder();
  web::ServerOptions screenOptions{"127.0.0.1", web::kDefaultPort, web::defaultWebRoot(CORVANE_SOURCE_WEB), {}};
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      fmt::print("{}", kUsage);
      return EXIT_SUCCESS;
    }
    if (arg.starts_with(kStationFolderOption)) {
      stationFolder = fs::path(arg.substr(kStationFolderOption.size()));
      continue;
    }
    if (const web::ScreenOption taken = web::takeScreenOption(arg, screenOptions); taken != web::ScreenOption::NotOurs) {
      if (taken == web::ScreenOption::Taken) continue;
      fmt::print(stderr, "corvane: --listen wants HOST:PORT, not {}\n", arg);
      return EXIT_FAILURE;
    }
    // A mistyped option must not pass for a start-up switch that nobody reads.
    if (!knownSwitch(arg)) {
      fmt::print(stderr, "corvane: unknown {} {} (corvane --help lists them)\n",
                 arg.starts_with("-") ? "option" : "start-up switch", arg);
      return EXIT_FAILURE;
    }
    switches.emplace_back(arg);
  }
  setCommandLine(switches);
  setProgramPath(argv[0]);

  std::error_code error;
  fs::create_directories(stationFolder, error);
  if (error) {
    fmt::print(stderr, "corvane: cannot create the station folder {}: {}\n", stationFolder.string(), error.message());
    return EXIT_FAILURE;
  }
  setStationFolder(stationFolder);
  std::string iniFile = commandSwitch("INI=");
  if (iniFile.empty()) iniFile = (stationFolder / "corvane.set").string();

  fmt::print("Corvane station, folder {}\n", stationFolder.string());
  const std::unique_ptr<web::StationScreen> screen = openScreen(stationFolder, screenOptions);
  if (!screen) return EXIT_FAILURE;
  setSplashListener([](std::string_view text) { fmt::print("  {}\n", text); });
  bool started = ZXMAINSTART(iniFile);
  if (started) {
    const std::vector<std::string_view> finished = finishOrder();
    fmt::print("Started: {} modules, start counter at {}\n  finish order: {}\n", finished.size(),
               zx_glob.ZXSTARTCLOCK, fmt::join(finished, " "));
    {
      const ZfIdleTimer idleFiles;  // until the frame's clock monitor does it
      web::waitForStop();
    }
  } else {
    fmt::print("Start-up failed\n");
  }
  ZXMAINSTOP();
  fmt::print("Stopped: start counter at {}\n", zx_glob.ZXSTARTCLOCK);
  ZDPOSTTERMINATE();
  return started ? EXIT_SUCCESS : EXIT_FAILURE;
}
