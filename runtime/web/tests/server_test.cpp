// The screen server: the access token, file serving, and the message rules of
// the screen protocol over a real WebSocket on loopback.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "runtime/web/protocol.h"
#include "runtime/web/server.h"
#include "runtime/web/station_screen.h"
#include "runtime/web/tests/support/test_browser.h"

namespace corvane::web {
namespace {

using nlohmann::json;
using testing::TestBrowser;

constexpr int kOk = 200;
constexpr int kForbidden = 403;
constexpr int kNotFound = 404;

TEST(Protocol, MessageChecks) {
  struct Case {
    const char* text;
    int64_t lastSeq;
    const char* refusal;
  };
  for (const Case& c : std::vector<Case>{
           {R"({"v":1,"type":"event","seq":1})", 0, ""},
           {R"([1,2])", 0, "message is not an object"},
           {R"({"type":"event","seq":1})", 0, "unsupported protocol version (this station speaks 1)"},
           {R"({"v":2,"type":"event","seq":1})", 0, "unsupported protocol version (this station speaks 1)"},
           {R"({"v":4294967297,"type":"event","seq":1})", 0, "unsupported protocol version (this station speaks 1)"},
           {R"({"v":18446744073709551617,"type":"event","seq":1})", 0,
            "unsupported protocol version (this station speaks 1)"},
           {R"({"v":1,"type":"","seq":1})", 0, "message has no type"},
           {R"({"v":1,"type":7,"seq":1})", 0, "message has no type"},
           {R"({"v":1,"type":"event"})", 0, "message has no sequence number"},
           {R"({"v":1,"type":"event","seq":4})", 4, "message out of order"},
       }) {
    EXPECT_EQ(checkMessage(json::parse(c.text), c.lastSeq), c.refusal) << c.text;
  }
}

TEST(Token, MadeOnceAndKeptPrivate) {
  namespace fs = std::filesystem;
  const auto folder = fs::temp_directory_path() / ("token-test-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path file = folder / "station.token";
  const std::string token = loadOrCreateToken(folder);
  EXPECT_EQ(token.size(), 64u);
  EXPECT_EQ(loadOrCreateToken(folder), token);
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600);

  // A token others could read, a short one, or one reached through a link is
  // replaced by a new private one.
  const std::string other(64, 'a');
  const auto replaced = [&] {
    const std::string now = loadOrCreateToken(folder);
    struct stat after {};
    return ::lstat(file.c_str(), &after) == 0 && S_ISREG(after.st_mode) && (after.st_mode & 0777) == 0600 &&
           now.size() == 64 && now != other && now != "abc123";
  };
  std::ofstream(file) << other << '\n';
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  EXPECT_TRUE(replaced());
  fs::remove(file);
  { std::ofstream(file) << "abc123\n"; }
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(replaced());
  fs::remove(file);
  { std::ofstream(folder / "elsewhere") << other << '\n'; }
  fs::permissions(folder / "elsewhere", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(folder / "elsewhere", file);
  EXPECT_TRUE(replaced());
  fs::remove_all(folder);
}

TEST(Listen, TakesAddressesAndRefusesWhatCannotBeServed) {
  struct Case {
    const char* arg;
    bool taken;
    const char* host;
    uint16_t port;
  };
  for (const Case& c : std::vector<Case>{{"--listen=127.0.0.1:8420", true, "127.0.0.1", 8420},
                                         {"--listen=0.0.0.0:0", true, "0.0.0.0", 0},
                                         {"--listen=[::1]:9000", true, "::1", 9000},
                                         {"--listen=::1:9000", false, "", 0},
                                         {"--listen=[127.0.0.1]:9000", false, "", 0},
                                         {"--listen=localhost:8420", false, "", 0},
                                         {"--listen=999.0.0.1:8420", false, "", 0},
                                         {"--listen=127.0.0.1:65536", false, "", 0},
                                         {"--listen=127.0.0.1:", false, "", 0},
                                         {"--listen=127.0.0.1", false, "", 0}}) {
    ServerOptions options;
    EXPECT_EQ(takeScreenOption(c.arg, options), c.taken ? ScreenOption::Taken : ScreenOption::Bad) << c.arg;
    if (!c.taken) continue;
    EXPECT_EQ(options.host, c.host);
    EXPECT_EQ(options.port, c.port);
  }
  EXPECT_EQ(urlHost("::1"), "[::1]");
  EXPECT_EQ(urlHost("127.0.0.1"), "127.0.0.1");
}

// Browser text in a refusal can neither forge log lines nor flood the log.
TEST(RefusalLog, CutEscapedAndLimited) {
  ::testing::internal::CaptureStderr();
  for (int i = 0; i < 2000; ++i) logRefusal("a message: \nFORGED line " + std::string(10000, 'x'));
  const std::string log = ::testing::internal::GetCapturedStderr();
  std::istringstream lines(log);
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    EXPECT_TRUE(line.starts_with("screen: ")) << line.substr(0, 80);
    EXPECT_LT(line.size(), 400u);
  }
  EXPECT_LE(count, 21);
}

// Records what reaches the station side.
class RecordingPeer : public ScreenPeer {
 public:
  void attached() override { change([&] { ++attaches; }); }
  void received(const json& message) override { change([&] { messages.push_back(message); }); }
  void detached() override { change([&] { ++detaches; }); }

  template <class Predicate>
  bool waitFor(Predicate done) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(5), done);
  }

  std::mutex mutex;
  std::condition_variable changed;
  int attaches = 0;
  int detaches = 0;
  std::vector<json> messages;

 private:
  template <class F>
  void change(F f) {
    {
      std::lock_guard lock(mutex);
      f();
    }
    changed.notify_all();
  }
};

class Server : public ::testing::Test {
 protected:
  void SetUp() override { startServer({"127.0.0.1", 0, "site", kToken}); }

  void startServer(ServerOptions options) {
    server.reset();
    server = std::make_unique<StationServer>(std::move(options), peer);
    server->start();
  }

  std::string cookie() const { return "corvane_token_" + std::to_string(server->port()) + "=" + kToken; }

  // A GET as the station's own page makes it, or with another Host or Origin.
  testing::HttpReply get(const std::string& target, const std::string& cookie = {}, const std::string& host = {},
                         const std::string& origin = {}) {
    testing::Headers headers;
    if (!cookie.empty()) headers["Cookie"] = cookie;
    if (!host.empty()) headers["Host"] = host;
    if (!origin.empty()) headers["Origin"] = origin;
    return testing::httpGet(server->port(), target, headers);
  }

  // A WebSocket as the station's own page opens it, or from Origin.
  std::unique_ptr<TestBrowser> connect(const std::string& target, const std::string& origin = {}) {
    testing::Headers headers;
    if (!origin.empty()) headers["Origin"] = origin;
    return std::make_unique<TestBrowser>(server->port(), target, headers);
  }

  static constexpr const char* kToken = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
  RecordingPeer peer;
  std::unique_ptr<StationServer> server;
};

TEST_F(Server, FilesNeedTheToken) {
  EXPECT_EQ(get("/").status, kForbidden);
  EXPECT_EQ(get("/?token=wrong").status, kForbidden);

  const auto page = get(std::string("/?token=") + kToken);
  EXPECT_EQ(page.status, kOk);
  EXPECT_NE(page.body.find("<title>t</title>"), std::string::npos);
  EXPECT_NE(page.headers.at("Set-Cookie").find("HttpOnly"), std::string::npos);

  EXPECT_NE(page.headers.at("Set-Cookie").find(cookie()), std::string::npos);
  EXPECT_EQ(get("/index.html", cookie()).status, kOk);
  for (const char* outside : {"/../server_test.cpp", "/%2e%2e/server_test.cpp", "/missing.js"})
    EXPECT_EQ(get(outside, cookie()).status, kNotFound) << outside;
}

TEST_F(Server, NoFileThroughALinkOutOfTheWebRoot) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("web-root-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "inner");
  fs::copy_file("site/index.html", root / "index.html");
  { std::ofstream(root / ".." / ("secret-" + std::to_string(::getpid()))) << "secret"; }
  fs::create_symlink(root / ".." / ("secret-" + std::to_string(::getpid())), root / "secret.txt");
  fs::create_symlink("/etc", root / "inner" / "etc");
  fs::create_symlink(root / "index.html", root / "inner" / "start.html");
  startServer({"127.0.0.1", 0, root, kToken});
  EXPECT_EQ(get("/secret.txt", cookie()).status, kNotFound);
  EXPECT_EQ(get("/inner/etc/passwd", cookie()).status, kNotFound);
  EXPECT_EQ(get("/inner/start.html", cookie()).status, kOk);
  fs::remove(root / ".." / ("secret-" + std::to_string(::getpid())));
  fs::remove_all(root);
}

// A page served from another port of this machine, or a name that is not this
// station's, gets nothing, even with the station's cookie.
TEST_F(Server, PagesOfOtherOriginsAreRefused) {
  const std::string port = std::to_string(server->port());
  EXPECT_THROW(connect("/ws", "http://127.0.0.1:9999"), std::exception);
  EXPECT_THROW(connect(std::string("/ws?token=") + kToken, "http://127.0.0.1:9999"), std::exception);
  EXPECT_THROW(connect(std::string("/ws?token=") + kToken, "http://evil.example:" + port),
               std::exception);
  EXPECT_THROW(connect(std::string("/ws?token=") + kToken, "null"), std::exception);
  EXPECT_EQ(get("/", cookie(), "evil.example:" + port).status, kForbidden);
  EXPECT_EQ(get("/", cookie(), "127.0.0.1:9999").status, kForbidden);
  EXPECT_EQ(get("/", cookie(), {}, "http://127.0.0.1:9999").status, kForbidden);
  EXPECT_EQ(peer.attaches, 0);
  // The station's own page, under either name of the loopback.
  EXPECT_EQ(get("/", cookie(), "localhost:" + port, "http://localhost:" + port).status, kOk);
  auto ws = connect(std::string("/ws?token=") + kToken);
  EXPECT_TRUE(peer.waitFor([&] { return peer.attaches == 1; }));
}

std::size_t residentBytes() {
  ::malloc_trim(0);  // freed memory the allocator kept is not the server's
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

TEST_F(Server, ABrowserThatStopsReadingIsDroppedAndMemoryStaysBounded) {
  ServerOptions options{"127.0.0.1", 0, "site", kToken};
  options.maxQueuedBytes = 4u << 20;
  startServer(options);
  auto stalled = connect(std::string("/ws?token=") + kToken);
  ASSERT_TRUE(peer.waitFor([&] { return peer.attaches == 1; }));
  const std::size_t before = residentBytes();
  const std::string bulk(1u << 20, 'x');
  constexpr int kMessages = 256;  // 256 MiB that the browser never reads
  for (int i = 0; i < kMessages; ++i) server->send({{"type", "bulk"}, {"data", bulk}});
  ASSERT_TRUE(peer.waitFor([&] { return peer.detaches == 1; }));
  server->send({{"type", "last"}});
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_LT(residentBytes(), before + (64u << 20));
  EXPECT_FALSE(server->browserAttached());
  auto next = connect(std::string("/ws?token=") + kToken);
  EXPECT_TRUE(peer.waitFor([&] { return peer.attaches == 2; }));
}

TEST_F(Server, AVanishedBrowserFreesTheStation) {
  ServerOptions options{"127.0.0.1", 0, "site", kToken};
  options.idleTimeout = std::chrono::milliseconds(600);
  startServer(options);
  // Connected, and then silent: it answers no ping, as a browser whose machine
  // went away without closing.
  auto vanished = connect(std::string("/ws?token=") + kToken);
  ASSERT_TRUE(peer.waitFor([&] { return peer.attaches == 1; }));
  EXPECT_TRUE(peer.waitFor([&] { return peer.detaches == 1; }));
  EXPECT_FALSE(server->browserAttached());
  auto next = connect(std::string("/ws?token=") + kToken);
  EXPECT_TRUE(peer.waitFor([&] { return peer.attaches == 2; }));
}

sockaddr_in loopbackAddress(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// The status line of a plain GET, or empty when none comes within the time.
std::string statusOf(uint16_t port, const std::string& target, std::chrono::milliseconds limit) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return {};
  const sockaddr_in address = loopbackAddress(port);
  std::string answer;
  const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      ::write(fd, request.data(), request.size()) == static_cast<ssize_t>(request.size())) {
    pollfd wait{fd, POLLIN, 0};
    char buffer[256];
    if (::poll(&wait, 1, static_cast<int>(limit.count())) == 1) {
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got > 0) answer.assign(buffer, static_cast<std::size_t>(got));
    }
  }
  ::close(fd);
  return answer.substr(0, answer.find("\r\n"));
}

int openDescriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// Past the cap, connections are closed as soon as they come; the screen serves
// again once some end.
TEST_F(Server, ConnectionsPastTheCapAreClosed) {
  ServerOptions options{"127.0.0.1", 0, "site", kToken};
  options.maxConnections = 4;
  startServer(options);
  const sockaddr_in address = loopbackAddress(server->port());
  std::vector<int> idle;
  for (int i = 0; i < 4; ++i) {
    idle.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    ASSERT_EQ(::connect(idle.back(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(statusOf(server->port(), "/", std::chrono::seconds(5)), "");
  for (const int fd : idle) ::close(fd);
  // The server notices the ends in its own time; until then it still closes.
  std::string status;
  for (int attempt = 0; attempt < 50 && status.empty(); ++attempt) {
    status = statusOf(server->port(), std::string("/?token=") + kToken, std::chrono::seconds(5));
    if (status.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(status, "HTTP/1.1 200 OK");
}

TEST(ServerAddress, IPv6InBracketsAndAWarningOffTheLoopback) {
  RecordingPeer peer;
  ::testing::internal::CaptureStderr();
  {
    StationServer anyAddress(ServerOptions{"0.0.0.0", 0, "site", "t"}, peer);
    anyAddress.start();
  }
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("unencrypted"), std::string::npos);
  StationServer loopback6(ServerOptions{"::1", 0, "site", "t"}, peer);
  try {
    loopback6.start();
  } catch (const std::exception&) {
    GTEST_SKIP() << "no IPv6 loopback here";
  }
  EXPECT_TRUE(loopback6.address().starts_with("http://[::1]:")) << loopback6.address();
}

// Idle connections that run the process out of descriptors hold the screen up
// only while they last.
TEST_F(Server, AFloodPastTheDescriptorLimitLeavesTheScreenServing) {
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
  rlimit low = old;
  low.rlim_cur = static_cast<rlim_t>(openDescriptors() + 64);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  const sockaddr_in address = loopbackAddress(server->port());
  std::vector<int> flood;
  bool limitReached = false;
  for (int i = 0; i < 1000 && !limitReached; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    limitReached = fd < 0 && errno == EMFILE;
    if (fd < 0) continue;
    flood.push_back(fd);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) break;
  }
  EXPECT_TRUE(limitReached);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  for (const int fd : flood) ::close(fd);
  EXPECT_EQ(statusOf(server->port(), std::string("/?token=") + kToken, std::chrono::seconds(5)), "HTTP/1.1 200 OK");
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &old), 0);
}


TEST_F(Server, SocketWithoutTokenOrOriginIsRefused) {
  EXPECT_THROW(connect("/ws"), std::exception);
  EXPECT_THROW(connect(std::string("/ws?token=") + kToken, " "), std::exception);
  EXPECT_EQ(peer.attaches, 0);
}

TEST_F(Server, OneBrowserDrivesAndBadMessagesAreRefused) {
  auto first = connect(std::string("/ws?token=") + kToken);
  ASSERT_TRUE(peer.waitFor([&] { return peer.attaches == 1; }));

  auto second = connect(std::string("/ws?token=") + kToken);
  EXPECT_EQ(second->read()["type"], "busy");

  first->sendRaw(R"({"v":1,"type":"event","seq":1})");
  ASSERT_TRUE(peer.waitFor([&] { return peer.messages.size() == 1; }));

  for (const char* bad : {"not json", R"({"v":1,"type":"event","seq":1})", R"({"v":9,"type":"x","seq":5})"}) {
    first->sendRaw(bad);
    const json answer = first->read();
    EXPECT_EQ(answer["type"], "error") << bad;
  }
  EXPECT_EQ(peer.messages.size(), 1u);

  server->send({{"type", "hello"}});
  const json hello = first->read();
  EXPECT_EQ(hello["type"], "hello");
  EXPECT_EQ(hello["v"], kProtocolVersion);

  first->close();
  ASSERT_TRUE(peer.waitFor([&] { return peer.detaches == 1; }));
  auto third = connect(std::string("/ws?token=") + kToken);
  EXPECT_TRUE(peer.waitFor([&] { return peer.attaches == 2; }));
}

}  // namespace
}  // namespace corvane::web
