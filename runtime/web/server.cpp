// The station's screen server on Boost.Beast: one I/O thread, static files of
// the browser client, and at most one attached WebSocket at a time.
#include "runtime/web/server.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <fmt/format.h>

#include "runtime/web/protocol.h"

namespace corvane::web {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

constexpr std::string_view kTokenFile = "station.token";
// The cookie is named by port: cookies are not kept apart by port, and two
// stations of one machine must not take each other's.
constexpr std::string_view kTokenCookie = "corvane_token_";
constexpr std::size_t kTokenBytes = 32;
// After a failed accept (out of descriptors, a connection gone before it was
// taken) the server waits this long and accepts again.
constexpr auto kAcceptPause = std::chrono::milliseconds(100);
constexpr auto kWsHandshakeTimeout = std::chrono::seconds(30);
// Refusals logged in full per interval; the rest are counted.
constexpr int kRefusalBurst = 20;
constexpr auto kRefusalInterval = std::chrono::seconds(10);
constexpr std::size_t kLoggedTextBytes = 300;
constexpr std::size_t kMaxMessageBytes = 1 << 20;  // a screen message is far smaller
constexpr std::string_view kDownloadPath = "/download/";
constexpr std::size_t kMaxDownloads = 64;         // the oldest offers lapse beyond this

std::string randomHex(std::size_t bytes) {
  std::vector<unsigned char> random(bytes);
  if (getrandom(random.data(), random.size(), 0) != static_cast<ssize_t>(random.size()))
    throw std::runtime_error("no random bytes");
  std::string hex;
  for (unsigned char b : random) hex += fmt::format("{:02x}", b);
  return hex;
}

// A file name for Content-Disposition: the plain form keeps safe characters
// only, the encoded form carries the whole name.
std::string dispositionFor(std::string_view name) {
  std::string plain, encoded;
  for (unsigned char c : name) {
    plain += (std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == ' ') ? static_cast<char>(c) : '_';
    if (std::isalnum(c) || c == '.' || c == '-' || c == '_') encoded += static_cast<char>(c);
    else encoded += fmt::format("%{:02X}", c);
  }
  if (plain.empty()) plain = encoded = "download";
  return fmt::format("attachment; filename=\"{}\"; filename*=UTF-8''{}", plain, encoded);
}

// Boost 1.74 has a string_view of its own.
std::string_view sv(beast::string_view text) { return {text.data(), text.size()}; }
beast::string_view bsv(std::string_view text) { return {text.data(), text.size()}; }

bool sameToken(std::string_view given, std::string_view token) {
  if (given.size() != token.size() || token.empty()) return false;
  unsigned char diff = 0;  // the whole length is compared whatever differs first
  for (std::size_t i = 0; i < token.size(); ++i) diff |= static_cast<unsigned char>(given[i] ^ token[i]);
  return diff == 0;
}

std::string_view queryValue(std::string_view target, std::string_view key) {
  const std::size_t query = target.find('?');
  if (query == std::string_view::npos) return {};
  std::string_view rest = target.substr(query + 1);
  while (!rest.empty()) {
    const std::size_t amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    if (pair.size() > key.size() && pair.substr(0, key.size()) == key && pair[key.size()] == '=')
      return pair.substr(key.size() + 1);
    if (amp == std::string_view::npos) break;
    rest = rest.substr(amp + 1);
  }
  return {};
}

std::string_view cookieValue(std::string_view cookies, std::string_view name) {
  while (!cookies.empty()) {
    const std::size_t semi = cookies.find(';');
    std::string_view pair = cookies.substr(0, semi);
    while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
    if (pair.size() > name.size() && pair.substr(0, name.size()) == name && pair[name.size()] == '=')
      return pair.substr(name.size() + 1);
    if (semi == std::string_view::npos) break;
    cookies = cookies.substr(semi + 1);
  }
  return {};
}

std::string_view contentType(const std::filesystem::path& file) {
  const std::string ext = file.extension().string();
  if (ext == ".html") return "text/html; charset=utf-8";
  if (ext == ".js") return "text/javascript; charset=utf-8";
  if (ext == ".css") return "text/css; charset=utf-8";
  if (ext == ".json") return "application/json";
  if (ext == ".svg") return "image/svg+xml";
  if (ext == ".png") return "image/png";
  if (ext == ".ico") return "image/x-icon";
  return "application/octet-stream";
}

// The address a connection came in on; an IPv4 address mapped into IPv6 (a
// dual-stack listener) as the IPv4 address the browser names.
net::ip::address plainAddress(const net::ip::address& address) {
  if (address.is_v6() && address.to_v6().is_v4_mapped())
    return net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6());
  return address;
}

// Whether Authority ("host:port" of a Host header or an Origin) names this
// station as the connection reached it: its address and port, or "localhost"
// on the loopback. Anything else is a page of another site, or a name that
// resolves here only to get round the browser's same-origin rule.
bool ownAuthority(std::string_view authority, const tcp::endpoint& local) {
  const net::ip::address address = plainAddress(local.address());
  if (authority == fmt::format("{}:{}", urlHost(address.to_string()), local.port())) return true;
  return address.is_loopback() && authority == fmt::format("localhost:{}", local.port());
}

// A request path names a file below the web root only through plain segments.
bool safeRequestPath(std::string_view path) {
  if (path.empty() || path.front() != '/') return false;
  for (char c : path)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '.' || c == '-' || c == '_')) return false;
  return path.find("..") == std::string_view::npos && path.find("//") == std::string_view::npos;
}

}  // namespace

std::string urlHost(std::string_view address) {
  if (address.find(':') != std::string_view::npos) return fmt::format("[{}]", address);
  return std::string(address);
}

void logRefusal(std::string_view text) {
  static std::mutex mutex;
  static std::chrono::steady_clock::time_point intervalStart;
  static int logged = 0;
  static int64_t unlogged = 0;
  std::lock_guard lock(mutex);
  const auto now = std::chrono::steady_clock::now();
  if (now - intervalStart >= kRefusalInterval) {
    if (unlogged > 0) fmt::print(stderr, "screen: {} more refusals not logged\n", unlogged);
    intervalStart = now;
    logged = 0;
    unlogged = 0;
  }
  if (logged >= kRefusalBurst) {
    ++unlogged;
    return;
  }
  ++logged;
  std::string line;
  for (const char c : text.substr(0, kLoggedTextBytes)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f || c == '\\') line += fmt::format("\\x{:02x}", byte);
    else line += c;
  }
  if (text.size() > kLoggedTextBytes) line += fmt::format("... ({} bytes)", text.size());
  fmt::print(stderr, "screen: refused {}\n", line);
}

namespace {

// The token of an existing token file, or empty when the file must be replaced:
// missing, not a plain file of ours (a symbolic link is not followed), open to
// others, or not holding a whole token.
std::string keptToken(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat info {};
  std::string token(2 * kTokenBytes + 1, '\0');
  ssize_t got = -1;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0)
    got = ::read(fd, token.data(), token.size());
  ::close(fd);
  if (got < static_cast<ssize_t>(2 * kTokenBytes)) return {};
  token.resize(2 * kTokenBytes);
  const bool hex = std::all_of(token.begin(), token.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
  return hex ? token : std::string();
}

}  // namespace

std::string loadOrCreateToken(const std::filesystem::path& stationFolder) {
  const std::filesystem::path file = stationFolder / kTokenFile;
  if (std::string token = keptToken(file); !token.empty()) return token;
  const std::string token = randomHex(kTokenBytes);
  const std::filesystem::path temp = file.string() + ".new";
  std::filesystem::remove(temp);  // a link left there is not written through
  {
    const mode_t old = ::umask(077);  // the token is never readable by others, not even briefly
    std::ofstream out{temp, std::ios::trunc};
    ::umask(old);
    out << token << '\n';
    if (!out.flush()) throw std::runtime_error("cannot write " + temp.string());
  }
  std::filesystem::permissions(temp, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::filesystem::rename(temp, file);
  return token;
}

class StationServer::Impl {
 public:
  class WsSession;
  class HttpSession;

  Impl(ServerOptions options, ScreenPeer& peer) : options_(std::move(options)), peer_(peer), acceptor_(io_) {}

  void start() {
    const tcp::endpoint endpoint{net::ip::make_address(options_.host), options_.port};
    acceptor_.open(endpoint.protocol());
    acceptor_.set_option(net::socket_base::reuse_address(true));
    acceptor_.bind(endpoint);
    acceptor_.listen();
    if (!endpoint.address().is_loopback())
      fmt::print(stderr,
                 "screen: warning: serving on {}, not the loopback: the screen, the access token included, travels "
                 "the network unencrypted\n",
                 urlHost(options_.host));
    std::error_code error;
    webRoot_ = std::filesystem::canonical(options_.webRoot, error);
    accept();
    thread_ = std::thread([this] { io_.run(); });
  }

  void stop() {
    if (!thread_.joinable()) return;
    net::post(io_, [this] {
      beast::error_code ignored;
      acceptor_.close(ignored);
      acceptPause_.cancel();
      io_.stop();
    });
    thread_.join();
  }

  uint16_t port() const { return acceptor_.local_endpoint().port(); }

  void send(nlohmann::json message);
  bool attached() const {
    std::lock_guard lock(mutex_);
    return !attached_.expired();
  }

  std::string cookieName() const { return fmt::format("{}{}", kTokenCookie, port()); }

  bool admitted(const http::request<http::string_body>& request) const {
    if (sameToken(queryValue(sv(request.target()), "token"), options_.token)) return true;
    const auto cookie = request.find(http::field::cookie);
    return cookie != request.end() && sameToken(cookieValue(sv(cookie->value()), cookieName()), options_.token);
  }

  // A file of the web root: a path that leads out of it through a symbolic
  // link is no file of it.
  std::optional<std::filesystem::path> webFile(std::string_view path) const {
    if (webRoot_.empty()) return std::nullopt;
    std::error_code error;
    const std::filesystem::path file = std::filesystem::canonical(webRoot_ / path.substr(1), error);
    if (error) return std::nullopt;
    const auto [rootEnd, fileAt] = std::mismatch(webRoot_.begin(), webRoot_.end(), file.begin(), file.end());
    if (rootEnd != webRoot_.end()) return std::nullopt;
    return file;
  }

  std::string offerDownload(const std::filesystem::path& file, const std::string& name) {
    const std::string id = randomHex(16);
    std::lock_guard lock(mutex_);
    downloads_[id] = {file, name, ++downloadCount_};
    if (downloads_.size() > kMaxDownloads)
      downloads_.erase(std::min_element(downloads_.begin(), downloads_.end(), [](const auto& a, const auto& b) {
        return a.second.order < b.second.order;
      }));
    return std::string(kDownloadPath) + id;
  }

  struct Download {
    std::filesystem::path file;
    std::string name;
    uint64_t order = 0;
  };
  std::optional<Download> download(std::string_view path) const {
    if (!path.starts_with(kDownloadPath)) return std::nullopt;
    std::lock_guard lock(mutex_);
    const auto found = downloads_.find(std::string(path.substr(kDownloadPath.size())));
    if (found == downloads_.end()) return std::nullopt;
    return found->second;
  }

  void accept();
  bool attach(const std::shared_ptr<WsSession>& session);
  void detach(const WsSession* session);

  // Counts a connection for as long as its session lives.
  class Counted {
   public:
    explicit Counted(Impl& server) : server_(server) { ++server_.connections_; }
    ~Counted() { --server_.connections_; }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;

   private:
    Impl& server_;
  };

  ServerOptions options_;
  ScreenPeer& peer_;
  std::filesystem::path webRoot_;  // canonical
  net::io_context io_;
  tcp::acceptor acceptor_;
  net::steady_timer acceptPause_{io_};
  std::atomic<std::size_t> connections_{0};
  bool acceptTroubleLogged_ = false;  // I/O thread only
  bool capLogged_ = false;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::weak_ptr<WsSession> attached_;
  std::map<std::string, Download> downloads_;
  uint64_t downloadCount_ = 0;
};

class StationServer::Impl::WsSession : public std::enable_shared_from_this<WsSession> {
 public:
  WsSession(tcp::socket socket, Impl& server) : ws_(std::move(socket)), server_(server), counted_(server) {}

  void run(http::request<http::string_body> request) {
    ws_.read_message_max(kMaxMessageBytes);
    // Pings at half the idle time; a browser that answers nothing for the whole
    // of it is taken as gone, and its read ends with a time-out.
    websocket::stream_base::timeout timeouts{};
    timeouts.handshake_timeout = kWsHandshakeTimeout;
    timeouts.idle_timeout = server_.options_.idleTimeout;
    timeouts.keep_alive_pings = true;
    ws_.set_option(timeouts);
    ws_.async_accept(request, [self = shared_from_this()](beast::error_code ec) {
      if (ec) return;
      if (!self->server_.attach(self)) {
        self->write(nlohmann::json{{"v", kProtocolVersion}, {"type", "busy"},
                                   {"message", "This station is in use in another browser."}}
                        .dump());
        self->closeAfterWrites_ = true;
        return;
      }
      self->read();
    });
  }

  // Runs on the I/O thread only.
  void write(std::string text) {
    if (dropped_) return;
    queuedBytes_ += text.size();
    if (queuedBytes_ > server_.options_.maxQueuedBytes) return drop();
    queue_.push_back(std::move(text));
    if (queue_.size() == 1) writeNext();
  }

 private:
  void read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) {
        self->server_.detach(self.get());
        return;
      }
      self->handle(beast::buffers_to_string(self->buffer_.data()));
      self->buffer_.consume(self->buffer_.size());
      self->read();
    });
  }

  void handle(const std::string& text) {
    nlohmann::json message = nlohmann::json::parse(text, nullptr, false);
    std::string refusal = message.is_discarded() ? "message is not JSON" : checkMessage(message, lastSeq_);
    if (refusal.empty()) {
      lastSeq_ = message["seq"].get<int64_t>();
      try {
        server_.peer_.received(message);
        return;
      } catch (const std::exception& fault) {
        refusal = fmt::format("message not understood: {}", fault.what());
      }
    }
    logRefusal(fmt::format("a message from the browser: {}", refusal));
    write(nlohmann::json{{"v", kProtocolVersion}, {"type", "error"}, {"message", refusal}}.dump());
  }

  // A browser that reads too slowly for what the station sends: the socket is
  // closed, which ends the read and the write under way, and the station is
  // free for the next browser at once.
  void drop() {
    dropped_ = true;
    logRefusal(fmt::format("to wait longer for a browser that reads nothing ({} bytes waiting): dropped it",
                           queuedBytes_));
    if (queue_.size() > 1) queue_.erase(queue_.begin() + 1, queue_.end());  // the first is being written
    queuedBytes_ = 0;
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
    server_.detach(this);
  }

  void writeNext() {
    ws_.text(true);
    ws_.async_write(net::buffer(queue_.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
      self->queuedBytes_ -= std::min(self->queuedBytes_, self->queue_.front().size());
      self->queue_.pop_front();
      if (ec) {
        self->queue_.clear();
        return;
      }
      if (!self->queue_.empty()) {
        self->writeNext();
      } else if (self->closeAfterWrites_) {
        self->ws_.async_close(websocket::close_reason(websocket::close_code::try_again_later),
                              [self](beast::error_code) {});
      }
    });
  }

  websocket::stream<beast::tcp_stream> ws_;
  Impl& server_;
  Counted counted_;
  beast::flat_buffer buffer_;
  std::deque<std::string> queue_;
  std::size_t queuedBytes_ = 0;
  int64_t lastSeq_ = 0;
  bool closeAfterWrites_ = false;
  bool dropped_ = false;
};

class StationServer::Impl::HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(tcp::socket socket, Impl& server) : stream_(std::move(socket)), server_(server), counted_(server) {}

  void run() {
    request_ = {};
    stream_.expires_after(std::chrono::seconds(30));
    http::async_read(stream_, buffer_, request_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (!ec) self->handle();
    });
  }

 private:
  // The request comes from this station's own page: the Host names the station,
  // and so does the Origin, which a request that acts (the WebSocket that
  // carries the screen) must show; a page of another site or of another port of
  // this machine would otherwise drive the station with the browser's cookie.
  bool fromOwnPage() const {
    beast::error_code error;
    const tcp::endpoint local = stream_.socket().local_endpoint(error);
    if (error) return false;
    const auto host = request_.find(http::field::host);
    if (host == request_.end() || !ownAuthority(sv(host->value()), local)) return false;
    const auto origin = request_.find(http::field::origin);
    if (origin == request_.end()) return !websocket::is_upgrade(request_);
    constexpr std::string_view kScheme = "http://";
    const std::string_view value = sv(origin->value());
    return value.starts_with(kScheme) && ownAuthority(value.substr(kScheme.size()), local);
  }

  void handle() {
    if (!fromOwnPage()) {
      const auto host = request_.find(http::field::host);
      const auto origin = request_.find(http::field::origin);
      logRefusal(fmt::format("a request for host \"{}\" from origin \"{}\"",
                             host == request_.end() ? "" : sv(host->value()),
                             origin == request_.end() ? "" : sv(origin->value())));
      return respondText(http::status::forbidden, "This station serves its own pages only.");
    }
    if (!server_.admitted(request_)) {
      return respondText(http::status::forbidden, "This station needs its access token: open the address it printed at start.");
    }
    if (websocket::is_upgrade(request_)) {
      stream_.expires_never();
      std::make_shared<WsSession>(stream_.release_socket(), server_)->run(std::move(request_));
      return;
    }
    if (request_.method() != http::verb::get && request_.method() != http::verb::head)
      return respondText(http::status::method_not_allowed, "Only GET is served here.");
    std::string path(sv(request_.target()).substr(0, sv(request_.target()).find('?')));
    if (path == "/") path = "/index.html";
    if (!safeRequestPath(path)) return respondText(http::status::not_found, "Not found.");
    const std::optional<Impl::Download> offered = server_.download(path);
    if (path.starts_with(kDownloadPath) && !offered) return respondText(http::status::not_found, "Not found.");
    const std::optional<std::filesystem::path> file = offered ? offered->file : server_.webFile(path);
    if (!file) return respondText(http::status::not_found, "Not found.");
    http::file_body::value_type body;
    beast::error_code ec;
    body.open(file->c_str(), beast::file_mode::scan, ec);
    if (ec) return respondText(http::status::not_found, "Not found.");
    auto response = std::make_shared<http::response<http::file_body>>(
        std::piecewise_construct, std::make_tuple(std::move(body)), std::make_tuple(http::status::ok, request_.version()));
    response->set(http::field::content_type, bsv(offered ? "application/octet-stream" : contentType(*file)));
    if (offered) response->set(http::field::content_disposition, dispositionFor(offered->name));
    response->set(http::field::cache_control, "no-store");
    if (!queryValue(sv(request_.target()), "token").empty())
      response->set(http::field::set_cookie,
                    fmt::format("{}={}; Path=/; HttpOnly; SameSite=Strict", server_.cookieName(), server_.options_.token));
    response->keep_alive(request_.keep_alive());
    response->prepare_payload();
    respond(response);
  }

  void respondText(http::status status, std::string_view text) {
    auto response = std::make_shared<http::response<http::string_body>>(status, request_.version());
    response->set(http::field::content_type, "text/plain; charset=utf-8");
    response->body() = std::string(text);
    response->keep_alive(request_.keep_alive());
    response->prepare_payload();
    respond(response);
  }

  template <class Response>
  void respond(const std::shared_ptr<Response>& response) {
    http::async_write(stream_, *response, [self = shared_from_this(), response](beast::error_code ec, std::size_t) {
      if (ec) return;
      if (response->keep_alive()) {
        self->run();
      } else {
        beast::error_code ignored;
        self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
      }
    });
  }

  beast::tcp_stream stream_;
  Impl& server_;
  Counted counted_;
  beast::flat_buffer buffer_;
  http::request<http::string_body> request_;
};

void StationServer::Impl::accept() {
  acceptor_.async_accept([this](beast::error_code ec, tcp::socket socket) {
    if (ec == net::error::operation_aborted || !acceptor_.is_open()) return;  // stopped
    if (ec) {
      // Out of descriptors (EMFILE, ENFILE), a connection gone before it was
      // taken (ECONNABORTED): the screen must outlive them, so wait and go on.
      if (!acceptTroubleLogged_)
        fmt::print(stderr, "screen: cannot take a connection ({}); trying again\n", ec.message());
      acceptTroubleLogged_ = true;
      acceptPause_.expires_after(kAcceptPause);
      acceptPause_.async_wait([this](beast::error_code waitError) {
        if (!waitError) accept();
      });
      return;
    }
    acceptTroubleLogged_ = false;
    if (connections_ >= options_.maxConnections) {
      if (!capLogged_)
        fmt::print(stderr, "screen: {} connections open; closing further ones until some end\n", connections_.load());
      capLogged_ = true;
      beast::error_code ignored;
      socket.close(ignored);
    } else {
      capLogged_ = false;
      std::make_shared<HttpSession>(std::move(socket), *this)->run();
    }
    accept();
  });
}

bool StationServer::Impl::attach(const std::shared_ptr<WsSession>& session) {
  {
    std::lock_guard lock(mutex_);
    if (!attached_.expired()) return false;
    attached_ = session;
  }
  peer_.attached();
  return true;
}

void StationServer::Impl::detach(const WsSession* session) {
  {
    std::lock_guard lock(mutex_);
    if (attached_.lock().get() != session) return;
    attached_.reset();
  }
  peer_.detached();
}

void StationServer::Impl::send(nlohmann::json message) {
  message["v"] = kProtocolVersion;
  net::post(io_, [this, text = message.dump()]() mutable {
    std::shared_ptr<WsSession> session;
    {
      std::lock_guard lock(mutex_);
      session = attached_.lock();
    }
    if (session) session->write(std::move(text));
  });
}

StationServer::StationServer(ServerOptions options, ScreenPeer& peer)
    : impl_(std::make_unique<Impl>(std::move(options), peer)) {}

StationServer::~StationServer() { impl_->stop(); }

void StationServer::start() { impl_->start(); }
void StationServer::stop() { impl_->stop(); }
uint16_t StationServer::port() const { return impl_->port(); }

std::string StationServer::address() const {
  return fmt::format("http://{}:{}/?token={}", urlHost(impl_->options_.host), port(), impl_->options_.token);
}

void StationServer::send(nlohmann::json message) { impl_->send(std::move(message)); }
std::string StationServer::offerDownload(const std::filesystem::path& file, const std::string& name) {
  return impl_->offerDownload(file, name);
}
bool StationServer::browserAttached() const { return impl_->attached(); }

}  // namespace corvane::web
