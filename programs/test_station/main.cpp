// A station for the browser tests: serves the real screen bridge and offers a
// launcher window whose buttons open test forms on procedure threads of their
// own (one with a typed field and its editor), open the thread viewer, show the system's message window and run an
// operation under the progress monitor, and ask the browser for desktop
// actions. Not installed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <fmt/format.h>

#include "modules/gx/gx.h"
#include "modules/zt/glob.h"
#include "modules/zt/zt.h"
#include "modules/zv/zv.h"
#include "modules/zx/glob.h"
#include "modules/zx/zx.h"
#include "runtime/threads/threads.h"
#include "runtime/ui/ui.h"
#include "runtime/web/station_screen.h"

namespace {

namespace fs = std::filesystem;
using namespace corvane;

constexpr std::string_view kStationFolderOption = "--station-folder=";
constexpr int32_t kProgressTicks = 5;
constexpr int kLineCount = 200;

std::string withoutAmpersand(std::string text) {
  std::erase(text, '&');
  return text;
}

// A form with every kind of control the tests work.
void testForm(int number) {
  std::string name, amount, urgent = "0", kind = "C", colour = "Red", count = "1", notes;
  ListQueue lines, colours{{{"Red"}, {"Green"}, {"Blue"}}};
  for (int line = 1; line <= kLineCount; ++line)
    lines.rows.push_back({std::to_string(line), fmt::format("Item {}", line), std::to_string(line * 3)});

  Window form(fmt::format("Form {}", number));
  const int sheet = form.add(ControlKind::Sheet, "?Sheet");
  const int general = form.add(ControlKind::Tab, "?TabGeneral", "&General", sheet);
  const int linesTab = form.add(ControlKind::Tab, "?TabLines", "&Lines", sheet);
  form.add(ControlKind::Prompt, "?NamePrompt", "&Name:", general);
  const int nameEntry = form.bind(ControlKind::Entry, "?Name", name, {}, general);
  form.add(ControlKind::Prompt, "?AmountPrompt", "A&mount:", general);
  form.control(form.bind(ControlKind::Entry, "?Amount", amount, {}, general)).picture = "n10.2";
  const int urgentCheck = form.bind(ControlKind::Check, "?Urgent", urgent, "&Urgent", general);
  const int option = form.bind(ControlKind::Option, "?Kind", kind, "Kind", general);
  form.control(form.add(ControlKind::Radio, "?KindCustomer", "&Customer", option)).value = "C";
  form.control(form.add(ControlKind::Radio, "?KindSupplier", "&Supplier", option)).value = "S";
  form.add(ControlKind::Prompt, "?ColourPrompt", "C&olour:", general);
  const int combo = form.bind(ControlKind::Combo, "?Colour", colour, {}, general);
  form.control(combo).from = &colours;
  form.control(combo).visibleRows = 3;
  form.add(ControlKind::Prompt, "?CountPrompt", "Coun&t:", general);
  form.bind(ControlKind::Spin, "?Count", count, {}, general);
  form.add(ControlKind::Prompt, "?NotesPrompt", "No&tes:", general);
  form.bind(ControlKind::TextBox, "?Notes", notes, {}, general);
  const int list = form.add(ControlKind::List, "?Lines", {}, linesTab);
  form.control(list).from = &lines;
  form.control(list).format = "40R~No~@n04@120L~Item~@s30@60R~Quantity~@n6@";
  form.control(list).visibleRows = 8;
  form.control(list).alertKeys = {118, 5, 2};  // F7, double click, right mouse button
  const int picked = form.add(ControlKind::String, "?Picked", "No row picked", linesTab);
  const int progress = form.add(ControlKind::Progress, "?Progress");
  const int status = form.add(ControlKind::String, "?Status", "Ready");
  form.add(ControlKind::Button, "?Ask", "As&k");
  form.add(ControlKind::Button, "?Menu", "M&enu");
  form.add(ControlKind::Button, "?Run", "&Run");
  form.add(ControlKind::Button, "?Close", "&Close");
  form.control(sheet).choice = 1;
  form.open();
  form.select(nameEntry);
  const auto say = [&](std::string text) { form.control(status).text = std::move(text); };
  while (form.accept()) {
    const Event& e = form.event();
    if (e.code == event::kTimer) {
      form.control(progress).progress = std::min<int64_t>(form.control(progress).progress + 10, 100);
      if (form.control(progress).progress == 100) {
        form.setTimer(0);
        say("Done");
      }
    } else if (e.code == event::kAlertKey) {
      say(fmt::format("Key {} on {}", e.key, e.control ? form.control(e.control).name : "the window"));
    } else if (e.code == event::kNewSelection && e.control == list) {
      const int row = form.control(list).selected;
      form.control(picked).text = fmt::format("Picked row {}: {}", row, lines.rows[row - 1][1]);
    } else if (e.code == event::kNewSelection && e.control == combo) {
      colour = colours.rows[form.control(combo).selected - 1][0];
    } else if (e.code == event::kAccepted) {
      const std::string& field = form.control(e.control).name;
      if (field == "?Name") {
        say("Name: " + name);
      } else if (e.control == urgentCheck) {
        say("Urgent: " + urgent);
      } else if (e.control == option) {
        say("Kind: " + kind);
      } else if (field == "?Ask") {
        const std::vector<std::string> buttons{"&Yes", "&No", "&Cancel"};
        const int answer = messageBox("Save the changes?", "Confirm", buttons, 2);
        say("Answer: " + withoutAmpersand(buttons[answer - 1]));
      } else if (field == "?Menu") {
        say(fmt::format("Menu: {}", popupMenu("&Copy|&Paste|-|~&Delete|Select &all")));
      } else if (field == "?Run") {
        form.control(progress).progress = 0;
        form.setTimer(kProgressTicks);
        say("Running");
      } else if (field == "?Close") {
        form.breakLoop();
      }
    }
  }
  form.close();
}

// A form with one typed field, a date: its ellipsis opens the date's editor
// beside the field, and an accepted date comes back into the field.
void typedForm() {
  int32_t due = 0;
  std::string text;
  Window form("Typed fields");
  form.add(ControlKind::Prompt, "?DuePrompt", "&Due:");
  const int entry = form.bind(ControlKind::Entry, "?Due", text);
  form.add(ControlKind::Button, "?DueEdit", "...");
  const int status = form.add(ControlKind::String, "?Status", "Ready");
  form.open();
  form.select(entry);
  while (form.accept()) {
    const Event& e = form.event();
    if (e.code != event::kAccepted) continue;
    if (e.control == entry) {
      ZVDEFORMAT(kTypeDate, text, due);
      ZVFORMAT(kTypeDate, due, text, 0);
    } else if (form.control(e.control).name == "?DueEdit") {
      form.control(status).text = ZVEDIT(kTypeDate, due, text, "Due") ? "Due date accepted" : "Due date kept";
    }
  }
  form.close();
}

// A message, a question and the answer to it, in the system's message window.
void stockDialogs() {
  ZTTHREADSETNAME(0, "Stock");
  GXMESSAGE("Stock taken.", "Stock");
  const bool deleted = GXCONFIRM("Delete the old counts?", "Stock");
  GXMESSAGE(deleted ? "Old counts deleted." : "Old counts kept.", "Stock");
}

// A nested operation under the progress monitor that runs until the user
// cancels it (or a minute has passed), then says how it ended.
void importOrders() {
  ZTTHREADSETNAME(0, "Import");
  zt_glob.ZTACTIVETHREAD = threadNumber();  // started by the user: the thread the user works with
  GXMONITORSTART("Importing");
  GXMONITORSTEP("Reading the file", 1, false, true);
  GXMONITORSTART("Orders", 6000);
  int32_t result = 0;
  for (int order = 1; result == 0 && order <= 6000; ++order) {
    result = GXMONITORSTEP(fmt::format("Order {}", order));
    runBlocking([] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); });
  }
  GXMONITORSTOP();
  GXMONITORSTOP();
  GXMESSAGE(result == kMonitorCancelled ? "Import cancelled." : "Import done.", "Import");
}

// The launcher: opens forms, the thread viewer, the message window and the
// progress monitor, and asks the browser for desktop actions. Its thread stands
// as the application frame's, so that forms run on registered procedure threads.
void launcher(fs::path tempFolder) {
  ZTTHREADREGISTER("Test station");
  zx_glob.ZXFRAMETHREAD = threadNumber();
  zx_glob.ZXFRAMERUNNING = 1;
  Window window("Test station");
  window.add(ControlKind::Button, "?Form", "&Form");
  window.add(ControlKind::Button, "?Threads", "&Threads");
  window.add(ControlKind::Button, "?Web", "&Web");
  window.add(ControlKind::Button, "?Mail", "&Mail");
  window.add(ControlKind::Button, "?Dial", "&Dial");
  window.add(ControlKind::Button, "?Download", "D&ownload");
  window.add(ControlKind::Button, "?Stock", "&Stock");
  window.add(ControlKind::Button, "?Import", "&Import");
  window.add(ControlKind::Button, "?Typed", "T&yped");
  const int status = window.add(ControlKind::String, "?Status", "Ready");
  window.open();
  int forms = 0;
  while (window.accept()) {
    const Event& e = window.event();
    if (e.code == event::kCloseWindow) {
      window.cycle();  // the launcher stays until the station stops
      continue;
    }
    if (e.code == event::kCloseDown) break;
    if (e.code != event::kAccepted) continue;
    const std::string& button = window.control(e.control).name;
    DesktopAction action;
    if (button == "?Form") {
      const int number = ++forms;
      ZTTHREADSTART([number] {
        const std::string name = fmt::format("Form {}", number);
        ZTTHREADRUNNING(name);
        testForm(number);
        ZTTHREADSTOP(name);
      });
      continue;
    }
    if (button == "?Typed") {
      ZTTHREADSTART([] {
        ZTTHREADRUNNING("Typed fields");
        typedForm();
        ZTTHREADSTOP("Typed fields");
      });
      continue;
    }
    if (button == "?Threads") {
      ZXRUNPROCESS("ztThreadViewer");
      continue;
    }
    if (button == "?Stock" || button == "?Import") {
      startThread(button == "?Stock" ? stockDialogs : importOrders);
      continue;
    }
    if (button == "?Web") {
      action = {DesktopAction::Kind::OpenAddress, "https://example.test/orders?id=7", {}, {}};
    } else if (button == "?Mail") {
      action = {DesktopAction::Kind::Mail, "orders@example.test", "Order 7", "Your order is on its way."};
    } else if (button == "?Dial") {
      action = {DesktopAction::Kind::Dial, "+44 113 496 0000", {}, {}};
    } else if (button == "?Download") {
      const fs::path file = tempFolder / "export.csv";
      std::ofstream(file) << "No,Item\n1,Item 1\n";
      action = {DesktopAction::Kind::Download, file.string(), "export.csv", {}};
    }
    window.control(status).text = requestDesktopAction(action) ? "Sent" : "No browser";
  }
  window.close();
}

// Asks every thread that shows a window to close down, and waits a little.
void closeDown() {
  for (const WindowState& window : screenWindows()) postEvent(window.thread, Event(event::kCloseDown));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (threadsRunning() > 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace

int main(int argc, char** argv) {
  web::blockStopSignals();
  fs::path stationFolder = fs::temp_directory_path() / "corvane-test-station";
  web::ServerOptions options{"127.0.0.1", 0, web::defaultWebRoot(CORVANE_SOURCE_WEB), {}};
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with(kStationFolderOption)) {
      stationFolder = fs::path(arg.substr(kStationFolderOption.size()));
    } else if (web::takeScreenOption(arg, options) != web::ScreenOption::Taken) {
      fmt::print(stderr, "test station: unknown argument {}\n", arg);
      return EXIT_FAILURE;
    }
  }
  fs::create_directories(stationFolder / "temp");
  try {
    web::StationScreen screen{stationFolder, options, "test"};
    screen.start();
    startThread([folder = stationFolder / "temp"] { launcher(folder); });
    fmt::print("Screen: open {}\n", screen.address());
    std::fflush(stdout);
    web::waitForStop();
    closeDown();
  } catch (const std::exception& fault) {
    fmt::print(stderr, "test station: {}\n", fault.what());
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
