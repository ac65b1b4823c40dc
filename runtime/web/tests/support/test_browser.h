// A browser for the screen's tests and benchmarks: plain HTTP requests and one
// blocking WebSocket on loopback. The networking code is compiled once, here,
// so the test files that use it do not each pay for compiling it again.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace corvane::web::testing {

// Extra request headers by name ("Cookie", "Origin", ...).
using Headers = std::map<std::string, std::string>;

struct HttpReply {
  int status = 0;
  std::string body;
  Headers headers;  // by the names the server sent, each once
};

// Requests name the station as its own page does: Host "127.0.0.1:<port>", and
// on the WebSocket Origin "http://127.0.0.1:<port>"; Headers replace either.

// One GET on a fresh connection; throws when the connection fails.
HttpReply httpGet(uint16_t port, const std::string& target, const Headers& headers = {});

class TestBrowser {
 public:
  // Opens the WebSocket at Target ("/ws?token=..."); throws when the station refuses it.
  TestBrowser(uint16_t port, const std::string& target, const Headers& headers = {});
  ~TestBrowser();
  TestBrowser(const TestBrowser&) = delete;
  TestBrowser& operator=(const TestBrowser&) = delete;

  // Sends Message with the protocol version and the next sequence number.
  void send(nlohmann::json message);
  void sendRaw(const std::string& text);
  // The next message; its size in Bytes when asked. Throws when the socket closes.
  nlohmann::json read(std::size_t* bytes = nullptr);
  // Reads until a message of that type comes that Match takes.
  nlohmann::json readUntil(const std::string& type, const std::function<bool(const nlohmann::json&)>& match = {});
  void close();

  int64_t seq = 0;  // the last sequence number sent

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace corvane::web::testing
