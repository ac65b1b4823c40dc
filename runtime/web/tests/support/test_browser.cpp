// The test browser on Boost.Beast's blocking calls.
#include "runtime/web/tests/support/test_browser.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "runtime/web/server.h"

namespace corvane::web::testing {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

constexpr const char* kHost = "127.0.0.1";

tcp::endpoint loopback(uint16_t port) { return {net::ip::make_address(kHost), port}; }
std::string ownHost(uint16_t port) { return std::string(kHost) + ":" + std::to_string(port); }

}  // namespace

HttpReply httpGet(uint16_t port, const std::string& target, const Headers& headers) {
  net::io_context io;
  tcp::socket socket(io);
  socket.connect(loopback(port));
  http::request<http::string_body> request{http::verb::get, target, 11};
  request.set(http::field::host, ownHost(port));
  for (const auto& [name, value] : headers) request.set(name, value);
  http::write(socket, request);
  beast::flat_buffer buffer;
  http::response<http::string_body> response;
  http::read(socket, buffer, response);
  HttpReply reply{static_cast<int>(response.result_int()), response.body(), {}};
  for (const auto& field : response) reply.headers[std::string(field.name_string())] = std::string(field.value());
  return reply;
}

class TestBrowser::Impl {
 public:
  net::io_context io;
  websocket::stream<tcp::socket> ws{io};
};

TestBrowser::TestBrowser(uint16_t port, const std::string& target, const Headers& headers)
    : impl_(std::make_unique<Impl>()) {
  impl_->ws.next_layer().connect(loopback(port));
  impl_->ws.set_option(websocket::stream_base::decorator([headers, port](websocket::request_type& request) {
    request.set(http::field::origin, "http://" + ownHost(port));
    for (const auto& [name, value] : headers) request.set(name, value);
  }));
  impl_->ws.handshake(ownHost(port), target);
}

TestBrowser::~TestBrowser() = default;

void TestBrowser::send(nlohmann::json message) {
  message["v"] = kProtocolVersion;
  message["seq"] = ++seq;
  sendRaw(message.dump());
}

void TestBrowser::sendRaw(const std::string& text) {
  impl_->ws.text(true);
  impl_->ws.write(net::buffer(text));
}

nlohmann::json TestBrowser::read(std::size_t* bytes) {
  beast::flat_buffer buffer;
  impl_->ws.read(buffer);
  if (bytes) *bytes = buffer.size();
  return nlohmann::json::parse(beast::buffers_to_string(buffer.data()));
}

nlohmann::json TestBrowser::readUntil(const std::string& type, const std::function<bool(const nlohmann::json&)>& match) {
  for (;;) {
    nlohmann::json message = read();
    if (message["type"] == type && (!match || match(message))) return message;
  }
}

void TestBrowser::close() { impl_->ws.close(websocket::close_code::normal); }

}  // namespace corvane::web::testing
