// A station program's screen: the server and the bridge started together and
// stopped in the right order, with the command-line options and the stop
// signals every station program shares.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "runtime/web/screen.h"
#include "runtime/web/station_server.h"

namespace corvane::web {

inline constexpr uint16_t kDefaultPort = 8420;

class StationScreen {
 public:
  // Takes the token from the station folder; throws when it cannot.
  StationScreen(const std::filesystem::path& stationFolder, ServerOptions options, std::string stationName = {});
  ~StationScreen();
  StationScreen(const StationScreen&) = delete;
  StationScreen& operator=(const StationScreen&) = delete;

  // Binds and serves; throws when it cannot bind.
  void start();
  std::string address() const { return server_.address(); }
  uint16_t port() const { return server_.port(); }

 private:
  Screen screen_;
  StationServer server_;
};

// What one command-line argument did to the screen's options.
enum class ScreenOption { NotOurs, Taken, Bad };
// Takes --listen=HOST:PORT and --web-root=PATH.
ScreenOption takeScreenOption(std::string_view arg, ServerOptions& options);
// The browser client's files: web/ beside the program when installed, else Fallback.
std::filesystem::path defaultWebRoot(const std::filesystem::path& fallback);

// Blocks SIGINT and SIGTERM for the calling thread and the threads it starts
// later, so that waitForStop() alone takes them.
void blockStopSignals();
void waitForStop();

}  // namespace corvane::web
