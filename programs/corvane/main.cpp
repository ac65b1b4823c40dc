// The main program: one station. Keeps its command line for the subsystems that
// read the start-up switches, brings the system up and takes it down again.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "modules/common/module.h"
#include "modules/common/module_list.h"
#include "modules/zd/zd.h"
#include "modules/zx/zx.h"
#include "runtime/core/command_line.h"
#include "runtime/core/station_folder.h"
#include "runtime/web/station_screen.h"

namespace {

namespace fs = std::filesystem;
using namespace corvane;

constexpr std::string_view kUsage = R"(usage: corvane [--station-folder=PATH] [--listen=HOST:PORT] [switch ...]

Starts one station of Corvane and serves its screen to a browser until stopped
(Ctrl+C or SIGTERM). It prints the address to open, with the station's token.

  --station-folder=PATH  the station folder (default $XDG_CONFIG_HOME/corvane)
  --listen=HOST:PORT     where the screen is served (default 127.0.0.1:8420;
                         port 0 takes any free port)
  --web-root=PATH        the browser client's files (default: beside the program)
  --help                 this text

Start-up switches, read by the subsystems they concern:
  /ask /lock /unlock /readcheck /writecheck /fast /novc /noll /nrs /agent /SFDC
  /recover /reset /nologo
  fix= upgrade= registry= name= station= site= wait= bootini= boot= previous=
  recover= backup= custom= tpsfix= runcmd= runarg= INI=
)";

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

// Serves the screen until the station is asked to stop; false when it cannot.
bool serveScreen(const fs::path& stationFolder, const web::ServerOptions& options) {
  try {
    web::StationScreen screen{stationFolder, options};
    screen.start();
    fmt::print("Screen: open {}\n", screen.address());
    std::fflush(stdout);
    web::waitForStop();
    return true;
  } catch (const std::exception& fault) {
    fmt::print(stderr, "corvane: cannot serve the screen on {}:{}: {}\n", options.host, options.port, fault.what());
    return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Stop signals are taken by waitForStop() alone, on this thread; every thread
  // started from here inherits the block.
  web::blockStopSignals();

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
    switches.emplace_back(arg);
  }
  setCommandLine(switches);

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
  setSplashListener([](std::string_view text) { fmt::print("  {}\n", text); });
  bool started = ZXMAINSTART(iniFile);
  if (started) {
    const std::vector<std::string_view> finished = finishOrder();
    fmt::print("Started: {} modules, start counter at {}\n  finish order: {}\n", finished.size(),
               zx_glob.ZXSTARTCLOCK, fmt::join(finished, " "));
    if (!serveScreen(stationFolder, screenOptions)) started = false;
  } else {
    fmt::print("Start-up failed\n");
  }
  ZXMAINSTOP();
  fmt::print("Stopped: start counter at {}\n", zx_glob.ZXSTARTCLOCK);
  ZDPOSTTERMINATE();
  return started ? EXIT_SUCCESS : EXIT_FAILURE;
}
