// The station's screen server: HTTP for the browser client's files and one
// WebSocket for the screen protocol, on loopback by default, admitting only a
// browser that presents the station's access token.
#pragma once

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
// or made from 32 random bytes and written there with mode 0600.
std::string loadOrCreateToken(const std::filesystem::path& stationFolder);

// Checks one message from the browser: an object with "v" equal to the protocol
// version, a string "type", and a "seq" above LastSeq. Empty when it is good,
// else the reason it is refused.
std::string checkMessage(const nlohmann::json& message, int64_t lastSeq);

}  // namespace corvane::web
