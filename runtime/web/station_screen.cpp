// A station program's screen and the start-up pieces station programs share.
#include "runtime/web/station_screen.h"

#include <charconv>
#include <csignal>
#include <system_error>

#include <boost/asio/ip/address.hpp>

namespace corvane::web {
namespace {

constexpr std::string_view kListenOption = "--listen=";
constexpr std::string_view kWebRootOption = "--web-root=";

// "HOST:PORT" into the server's options; false when it is not that. HOST is an
// IPv4 address or an IPv6 address in brackets ("[::1]:8420"): a name would be
// looked up only when the screen starts, after the modules, and a bare IPv6
// address cannot be told from its port.
bool parseListen(std::string_view text, ServerOptions& options) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  const std::string_view port = text.substr(colon + 1);
  unsigned value = 0;
  const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
  if (port.empty() || error != std::errc() || end != port.data() + port.size() || value > 65535) return false;
  std::string_view host = text.substr(0, colon);
  const bool bracketed = host.size() > 2 && host.front() == '[' && host.back() == ']';
  if (bracketed) host = host.substr(1, host.size() - 2);
  boost::system::error_code invalid;
  const boost::asio::ip::address address = boost::asio::ip::make_address(std::string(host), invalid);
  if (invalid || address.is_v6() != bracketed) return false;
  options.host = std::string(host);
  options.port = static_cast<uint16_t>(value);
  return true;
}

sigset_t stopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  return signals;
}

ServerOptions withToken(const std::filesystem::path& stationFolder, ServerOptions options) {
  options.token = loadOrCreateToken(stationFolder);
  return options;
}

}  // namespace

StationScreen::StationScreen(const std::filesystem::path& stationFolder, ServerOptions options, std::string stationName)
    : lock_(stationFolder), screen_(std::move(stationName)), server_(withToken(stationFolder, std::move(options)), screen_) {
  screen_.bind(server_);
}

StationScreen::~StationScreen() {
  screen_.unbind();
  server_.stop();
}

void StationScreen::start() {
  server_.start();
  const std::string address = server_.address();
  lock_.publish(address.substr(0, address.find('?')));  // never the token: others may read the file
}

ScreenOption takeScreenOption(std::string_view arg, ServerOptions& options) {
  if (arg.starts_with(kListenOption))
    return parseListen(arg.substr(kListenOption.size()), options) ? ScreenOption::Taken : ScreenOption::Bad;
  if (arg.starts_with(kWebRootOption)) {
    options.webRoot = std::filesystem::path(arg.substr(kWebRootOption.size()));
    return ScreenOption::Taken;
  }
  return ScreenOption::NotOurs;
}

std::filesystem::path defaultWebRoot(const std::filesystem::path& fallback) {
  std::error_code error;
  const std::filesystem::path beside = std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / "web";
  if (!error && std::filesystem::exists(beside / "index.html")) return beside;
  return fallback;
}

void blockStopSignals() {
  const sigset_t signals = stopSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

void waitForStop() {
  const sigset_t signals = stopSignals();
  int received = 0;
  sigwait(&signals, &received);
}

}  // namespace corvane::web
