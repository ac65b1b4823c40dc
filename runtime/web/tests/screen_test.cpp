// The screen bridge: browser messages checked against the published windows
// before they become events, desktop actions checked before they reach the
// browser, and the whole path over a real WebSocket: the screen on attach, a
// change after an event, refusals that leave the station running, and a new
// browser that gets the same windows.
#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/ui/headless_driver.h"
#include "runtime/web/protocol.h"
#include "runtime/web/tests/published_windows.h"
#include "runtime/web/station_screen.h"
#include "runtime/web/tests/support/test_browser.h"

namespace corvane::web {
namespace {

using nlohmann::json;

TEST(Translation, MessagesBecomeEventsForTheOwningThread) {
  struct Case {
    const char* message;
    int32_t code;
    int32_t control;
    int64_t value;
    const char* text;
  };
  for (const Case& c : std::vector<Case>{
           {R"({"type":"accept","window":5,"control":1,"text":"Ann"})", event::kAccepted, 1, 0, "Ann"},
           {R"({"type":"accept","window":5,"control":2,"text":"1"})", event::kAccepted, 2, 0, "1"},
           {R"({"type":"accept","window":5,"control":3,"text":"S"})", event::kAccepted, 3, 0, "S"},
           {R"({"type":"accept","window":5,"control":6})", event::kAccepted, 6, 0, ""},
           {R"({"type":"select","window":5,"control":5,"row":40})", event::kNewSelection, 5, 40, ""},
           {R"({"type":"select","window":5,"control":7,"row":2})", event::kNewSelection, 7, 2, ""},
           {R"({"type":"scroll","window":5,"control":5,"action":"pageDown"})", event::kPageDown, 5, 0, ""},
           {R"({"type":"scroll","window":5,"control":5,"action":"to","row":30})", event::kScrollDrag, 5, 30, ""},
           {R"({"type":"rows","window":5,"control":5,"rows":50})", event::kSized, 5, 50, ""},
           {R"({"type":"key","window":5,"control":0,"key":113,"state":0})", event::kAlertKey, 0, 0, ""},
           {R"({"type":"close","window":7})", event::kCloseWindow, 0, 0, ""},
       }) {
    const Translation t = translateMessage(json::parse(c.message), publishedWindows());
    EXPECT_EQ(t.refusal, "") << c.message;
    EXPECT_EQ(t.event.code, c.code) << c.message;
    EXPECT_EQ(t.event.control, c.control) << c.message;
    EXPECT_EQ(t.event.value, c.value) << c.message;
    EXPECT_EQ(t.event.text, c.text) << c.message;
  }
  EXPECT_EQ(translateMessage(json::parse(R"({"type":"close","window":7})"), publishedWindows()).thread, 4);
}

TEST(Translation, UnknownTargetsAndBadValuesAreRefused) {
  for (const char* message : {
           R"({"type":"accept","control":1,"text":"x"})",               // no window
           R"({"type":"accept","window":"5","control":1,"text":"x"})",  // not a number
           R"({"type":"accept","window":99,"control":1,"text":"x"})",   // unknown window
           R"({"type":"accept","window":5,"control":13,"text":"x"})",   // unknown control
           R"({"type":"accept","window":5,"control":0,"text":"x"})",
           R"({"type":"accept","window":5,"control":1})",               // entry without its text
           R"({"type":"accept","window":5,"control":2,"text":"yes"})",  // a check takes 1 or 0
           R"({"type":"accept","window":5,"control":3,"text":"Q"})",    // no radio of that value
           R"({"type":"accept","window":5,"control":10,"text":"x"})",   // read-only
           R"({"type":"accept","window":5,"control":11})",              // disabled
           R"({"type":"accept","window":5,"control":12})",              // a prompt takes nothing
           R"({"type":"select","window":5,"control":5,"row":41})",      // past the loaded rows
           R"({"type":"select","window":5,"control":7,"row":3})",       // the sheet has two tabs
           R"({"type":"select","window":5,"control":6,"row":1})",       // a button has no rows
           R"({"type":"scroll","window":5,"control":5,"action":"sideways"})",
           R"({"type":"scroll","window":5,"control":1,"action":"down"})",
           R"({"type":"rows","window":5,"control":5,"rows":0})",
           R"({"type":"rows","window":5,"control":5,"rows":100000})",
           R"({"type":"key","window":5,"control":0,"key":0,"state":0})",
           R"({"type":"key","window":5,"control":0,"key":113})",
           R"({"type":"close","window":6})",                            // behind its dialog
           R"({"type":"accept","window":6,"control":1})",
           R"({"type":"paint","window":5,"control":1})",                // unknown type
       }) {
    EXPECT_NE(translateMessage(json::parse(message), publishedWindows()).refusal, "") << message;
  }
  const std::string longText(kMaxTypedText + 1, 'x');
  EXPECT_NE(translateMessage(json{{"type", "accept"}, {"window", 5}, {"control", 1}, {"text", longText}}, publishedWindows())
                .refusal,
            "");
}

TEST(WindowJson, AnEditorOpenedFromAControlNamesItForTheBrowserToPlace) {
  WindowState editor;
  editor.id = 9;
  EXPECT_FALSE(windowJson(editor).contains("beside"));
  editor.besideWindow = 5;
  editor.besideControl = 10;
  EXPECT_EQ(windowJson(editor)["beside"], (json{{"window", 5}, {"control", 10}}));
}

TEST(DesktopActions, OnlySafeAddressesAndNumbersReachTheBrowser) {
  using Kind = DesktopAction::Kind;
  struct Case {
    DesktopAction action;
    std::string url;
    bool sent;
    const char* field;
    const char* value;
  };
  for (const Case& c : std::vector<Case>{
           {{Kind::OpenAddress, "https://example.test/a?b=1", {}, {}}, {}, true, "address", "https://example.test/a?b=1"},
           {{Kind::OpenAddress, "HTTP://example.test", {}, {}}, {}, true, "address", "HTTP://example.test"},
           {{Kind::OpenAddress, "javascript:alert(1)", {}, {}}, {}, false, "", ""},
           {{Kind::OpenAddress, "file:///etc/passwd", {}, {}}, {}, false, "", ""},
           {{Kind::OpenAddress, "https://a.test/\nx", {}, {}}, {}, false, "", ""},
           {{Kind::Mail, "orders@example.test", "Order 7", "Hello"}, {}, true, "to", "orders@example.test"},
           {{Kind::Mail, "a@b.test\r\nBcc: c@d.test", {}, {}}, {}, false, "", ""},
           {{Kind::Dial, "+44 (113) 496-0000", {}, {}}, {}, true, "number", "+441134960000"},
           {{Kind::Dial, "call me", {}, {}}, {}, false, "", ""},
           {{Kind::Download, "/tmp/export.csv", "export.csv", {}}, "/download/ab12", true, "url", "/download/ab12"},
           {{Kind::Download, "/tmp/missing.csv", "missing.csv", {}}, {}, false, "", ""},
       }) {
    std::string refusal;
    const std::optional<json> message = actionJson(c.action, c.url, refusal);
    EXPECT_EQ(message.has_value(), c.sent) << c.action.target;
    if (message) EXPECT_EQ((*message)[c.field], c.value) << c.action.target;
    else EXPECT_NE(refusal, "") << c.action.target;
  }
}

// A browser on a real socket.
class Browser : public testing::TestBrowser {
 public:
  Browser(uint16_t port, const std::string& token) : TestBrowser(port, "/ws?token=" + token) {}
};

TEST(Bridge, ABrowserWorksAWindowAndANewBrowserGetsItAgain) {
  const auto folder = std::filesystem::temp_directory_path() / ("bridge-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  StationScreen screen{folder, ServerOptions{"127.0.0.1", 0, "site", {}}, "bench"};
  screen.start();
  const std::string token = loadOrCreateToken(folder);

  std::string name;
  int accepted = 0;
  const int thread = startThread([&] {
    Window window("Greeting");
    window.bind(ControlKind::Entry, "?Name", name);
    window.open();
    while (window.accept())
      if (window.event().code == event::kAccepted) ++accepted;
    window.close();
  });

  Browser browser(screen.port(), token);
  EXPECT_EQ(browser.read()["type"], "hello");
  int32_t id = 0;
  while (id == 0) {  // the window may open after the browser came
    const json message = browser.read();
    if (message["type"] == "screen" && !message["windows"].empty()) id = message["windows"][0]["id"];
    if (message["type"] == "window") id = message["window"]["id"];
  }

  browser.send({{"type", "accept"}, {"window", id}, {"control", 1}, {"text", "Ann"}});
  const json changed = browser.readUntil("window", [](const json& m) { return m["window"]["controls"][0]["text"] == "Ann"; });
  EXPECT_EQ(changed["window"]["title"], "Greeting");

  // Refusals answer with an error and leave the station and the window as they were.
  browser.send({{"type", "accept"}, {"window", id}, {"control", 9}, {"text", "x"}});
  EXPECT_EQ(browser.readUntil("error")["seq"], browser.seq);
  browser.sendRaw(R"({"v":1,"type":"accept","seq":1,"window":1,"control":1,"text":"late"})");
  EXPECT_EQ(browser.readUntil("error")["message"], "message out of order");
  browser.sendRaw("{not json");
  EXPECT_EQ(browser.readUntil("error")["message"], "message is not JSON");
  browser.close();

  Browser next(screen.port(), token);
  const json whole = next.readUntil("screen");
  ASSERT_EQ(whole["windows"].size(), 1u);
  EXPECT_EQ(whole["windows"][0]["controls"][0]["text"], "Ann");
  next.send({{"type", "close"}, {"window", id}});
  next.readUntil("closed", [&](const json& m) { return m["id"] == id; });
  joinThread(thread);
  EXPECT_EQ(accepted, 1);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace corvane::web
