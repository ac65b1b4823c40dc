// The screen server: the access token, file serving, and the message rules of
// the screen protocol over a real WebSocket on loopback.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "runtime/web/server.h"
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
           {R"({"v":1,"type":"","seq":1})", 0, "message has no type"},
           {R"({"v":1,"type":7,"seq":1})", 0, "message has no type"},
           {R"({"v":1,"type":"event"})", 0, "message has no sequence number"},
           {R"({"v":1,"type":"event","seq":4})", 4, "message out of order"},
       }) {
    EXPECT_EQ(checkMessage(json::parse(c.text), c.lastSeq), c.refusal) << c.text;
  }
}

TEST(Token, MadeOnceAndKeptPrivate) {
  const auto folder = std::filesystem::temp_directory_path() / ("token-test-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string token = loadOrCreateToken(folder);
  EXPECT_EQ(token.size(), 64u);
  EXPECT_EQ(loadOrCreateToken(folder), token);
  struct stat info {};
  ASSERT_EQ(::stat((folder / "station.token").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600);
  std::filesystem::remove_all(folder);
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
  void SetUp() override {
    server = std::make_unique<StationServer>(ServerOptions{"127.0.0.1", 0, "site", kToken}, peer);
    server->start();
  }

  testing::HttpReply get(const std::string& target, const std::string& cookie = {}) {
    testing::Headers headers;
    if (!cookie.empty()) headers["Cookie"] = cookie;
    return testing::httpGet(server->port(), target, headers);
  }

  std::unique_ptr<TestBrowser> connect(const std::string& target) {
    return std::make_unique<TestBrowser>(server->port(), target);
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

  const std::string cookie = std::string("corvane_token=") + kToken;
  EXPECT_EQ(get("/index.html", cookie).status, kOk);
  for (const char* outside : {"/../server_test.cpp", "/%2e%2e/server_test.cpp", "/missing.js"})
    EXPECT_EQ(get(outside, cookie).status, kNotFound) << outside;
}

TEST_F(Server, SocketWithoutTokenIsRefused) {
  EXPECT_THROW(connect("/ws"), std::exception);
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
