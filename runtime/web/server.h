// The station's screen server: HTTP for the browser client's files and one
// WebSocket for the screen protocol, on loopback by default, admitting only a
// browser that presents the station's access token.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace corvane::web {

// The protocol version every message carries as "v".
inline constexpr int kProtocolVersion = 1;

// The station side of the screen protocol. Its calls arrive on the server's I/O
// thread: an implementation posts work to procedure threads, never runs it there.
class ScreenPeer {
 public:
  virtual ~ScreenPeer() = default;
  // A browser took the screen: send it the whole state (through StationServer::send).
  virtual void attached() = 0;
  // A well-formed message from the browser; answer refusals through send().
  virtual void received(const nlohmann::json& message) = 0;
  // The browser went away; the windows stay for the next one.
  virtual void detached() = 0;
};

struct ServerOptions {
  std::string host = "127.0.0.1";
  uint16_t port = 0;                 // 0: any free port
  std::filesystem::path webRoot;     // the browser client's files
  std::string token;                 // the station's access token
  // A browser that answers no ping for this long is gone, and the station free
  // for the next one.
  std::chrono::milliseconds idleTimeout{20'000};
  // Messages waiting for a browser that does not read them; past this the
  // browser is dropped (the next one gets the whole screen).
  std::size_t maxQueuedBytes = 16u << 20;
  // Open connections; more are closed as soon as they are accepted.
  std::size_t maxConnections = 256;
};

class StationServer {
 public:
  StationServer(ServerOptions options, ScreenPeer& peer);
  ~StationServer();
  StationServer(const StationServer&) = delete;
  StationServer& operator=(const StationServer&) = delete;

  // Binds and starts serving on a thread of its own; throws when it cannot bind.
  void start();
  void stop();
  uint16_t port() const;
  // The address to open, token included.
  std::string address() const;
  // Sends a message to the attached browser, if any; safe from any thread.
  void send(nlohmann::json message);
  bool browserAttached() const;
  // Offers File for download as Name under a fresh address of its own (with
  // the token, like every request); the address, from the root.
  std::string offerDownload(const std::filesystem::path& file, const std::string& name);

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

// The station's access token: read from "station.token" in the station folder,
// or made from 32 random bytes and written there with mode 0600. A token file
// that others may read, that is not ours or not a plain file, or whose token is
// not 64 hex digits is replaced by a new one.
std::string loadOrCreateToken(const std::filesystem::path& stationFolder);

// Writes a refused request or message to the station's log. What came from the
// browser is cut and escaped, so that no line break in it forges a log line, and
// past a burst the refusals are counted and their number logged later.
void logRefusal(std::string_view text);

// An address as a host part of a web address: IPv6 in brackets.
std::string urlHost(std::string_view address);

}  // namespace corvane::web
