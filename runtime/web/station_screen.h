// A station program's screen: the server and the bridge started together and
// stopped in the right order, with the command-line options and the stop
// signals every station program shares.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "runtime/web/screen.h"
#include "runtime/web/server.h"

namespace corvane::web {

inline constexpr uint16_t kDefaultPort = 8420;

// One program at a time serves the screen of a station folder (they would share
// its token): an open-file-description lock on "screen.lock" in the folder,
// which the system frees when its holder ends, however it ends. The file says
// who holds it. Programs that serve no screen take no such lock.
class ScreenLock {
 public:
  // Takes the lock; throws, naming the holder's process and address, when
  // another program holds it.
  explicit ScreenLock(const std::filesystem::path& stationFolder);
  ~ScreenLock();
  ScreenLock(const ScreenLock&) = delete;
  ScreenLock& operator=(const ScreenLock&) = delete;

  // Records where this program serves the screen, for the next one refused.
  void publish(const std::string& address);

 private:
  int fd_ = -1;
};

class StationScreen {
 public:
  // Takes the station folder's screen lock and its token; throws when it cannot.
  StationScreen(const std::filesystem::path& stationFolder, ServerOptions options, std::string stationName = {});
  ~StationScreen();
  StationScreen(const StationScreen&) = delete;
  StationScreen& operator=(const StationScreen&) = delete;

  // Binds and serves; throws when it cannot bind.
  void start();
  std::string address() const { return server_.address(); }
  uint16_t port() const { return server_.port(); }

 private:
  ScreenLock lock_;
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
