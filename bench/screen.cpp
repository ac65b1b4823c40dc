// The station's screen: the time from a browser's event to the window's answer
// (a row picked in a list of 50 visible rows, through the socket, the bridge,
// the owning thread and back), and the station's memory with ten windows open.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <fmt/format.h>

#include "runtime/ui/ui.h"
#include "runtime/web/station_screen.h"
#include "runtime/web/tests/support/test_browser.h"

namespace {

using namespace corvane;
using nlohmann::json;

constexpr int kVisibleRows = 50;
constexpr int kLoadedRows = 1000;

// A window with a list of 50 visible rows over 1,000 loaded ones, a few
// entries, and a line that says which row was picked.
void listWindow(std::string title) {
  ListQueue rows;
  for (int row = 1; row <= kLoadedRows; ++row)
    rows.rows.push_back({std::to_string(row), fmt::format("Item {}", row), std::to_string(row * 7), "2026-12-17"});
  std::string code, description, quantity;
  Window window(std::move(title));
  window.bind(ControlKind::Entry, "?Code", code);
  window.bind(ControlKind::Entry, "?Description", description);
  window.bind(ControlKind::Entry, "?Quantity", quantity);
  const int list = window.add(ControlKind::List, "?Lines");
  window.control(list).from = &rows;
  window.control(list).format = "40R~No~@n06@120L~Item~@s30@60R~Quantity~@n9@60L~Due~@s10@";
  window.control(list).visibleRows = kVisibleRows;
  const int picked = window.add(ControlKind::String, "?Picked");
  window.add(ControlKind::Button, "?OK", "OK");
  window.open();
  while (window.accept()) {
    if (window.event().code == event::kNewSelection && window.field() == list) {
      const int row = window.control(list).selected;
      window.control(picked).text = fmt::format("Picked row {}: {}", row, rows.rows[row - 1][1]);
    }
  }
  window.close();
}

class Browser : public web::testing::TestBrowser {
 public:
  Browser(uint16_t port, const std::string& token) : TestBrowser(port, "/ws?token=" + token) {}
};

struct Station {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / fmt::format("bench-screen-{}", ::getpid());
  std::unique_ptr<web::StationScreen> screen;
  std::vector<int> threads;

  Station() {
    std::filesystem::create_directories(folder);
    screen = std::make_unique<web::StationScreen>(folder, web::ServerOptions{"127.0.0.1", 0, folder, {}});
    screen->start();
  }
  ~Station() {
    for (const WindowState& window : screenWindows()) postEvent(window.thread, Event(event::kCloseWindow, window.id));
    for (int thread : threads) joinThread(thread);
    screen.reset();
    std::filesystem::remove_all(folder);
  }
  void open(int count) {
    for (int i = 1; i <= count; ++i) threads.push_back(startThread([i] { listWindow(fmt::format("Lines {}", i)); }));
    while (screenWindows().size() < static_cast<std::size_t>(count)) waitScreenChange(screenVersion(), std::chrono::milliseconds(50));
  }
  std::string token() const { return web::loadOrCreateToken(folder); }
};

// Reads the station's messages until the window shows the picked row.
void awaitPicked(Browser& browser, int row, std::size_t& bytes) {
  const std::string expected = fmt::format("Picked row {}: Item {}", row, row);
  for (;;) {
    std::size_t size = 0;
    const json message = browser.read(&size);
    if (message["type"] != "window") continue;
    for (const json& control : message["window"]["controls"])
      if (control.value("text", "") == expected) {
        bytes = size;
        return;
      }
  }
}

void BM_BrowserEventToAnswer(benchmark::State& state) {
  Station station;
  station.open(1);
  Browser browser(station.screen->port(), station.token());
  int32_t id = 0;
  int listControl = 0;
  while (id == 0) {
    const json message = browser.read();
    if (message["type"] != "screen" || message["windows"].empty()) continue;
    id = message["windows"][0]["id"];
    for (const json& control : message["windows"][0]["controls"])
      if (control["kind"] == "list") listControl = control["number"];
  }
  int row = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    row = row % kVisibleRows + 1;
    browser.send({{"type", "select"}, {"window", id}, {"control", listControl}, {"row", row}});
    awaitPicked(browser, row, bytes);
  }
  state.counters["answer_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BrowserEventToAnswer)->Unit(benchmark::kMicrosecond)->UseRealTime();

long residentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  return 0;
}

void BM_StationMemoryTenWindows(benchmark::State& state) {
  for (auto _ : state) {
    Station station;
    Browser browser(station.screen->port(), station.token());
    const long before = residentKb();
    station.open(10);
    // The browser has taken the ten windows once it has read ten of them.
    std::set<std::string> seen;
    while (seen.size() < 10) {
      const json message = browser.read();
      if (message["type"] == "window") seen.insert(message["window"]["title"].get<std::string>());
    }
    const long after = residentKb();
    state.counters["station_rss_kb"] = static_cast<double>(after);
    state.counters["ten_windows_kb"] = static_cast<double>(after - before);
  }
}
BENCHMARK(BM_StationMemoryTenWindows)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
