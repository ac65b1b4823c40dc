// The monitor log's levels and lines, and the monitor stack window through the
// headless driver.
#include <gtest/gtest.h>

#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <regex>
#include <sstream>
#include <unistd.h>

#include "modules/gx/glob.h"
#include "modules/gx/gx.h"
#include "modules/gx/tests/shown_dialogs.h"
#include "modules/tr/glob.h"
#include "runtime/ui/headless_driver.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::vector<std::string> found;
  const std::string all = text.str();
  std::size_t start = 0;
  for (std::size_t end; (end = all.find("\r\n", start)) != std::string::npos; start = end + 2)
    found.push_back(all.substr(start, end - start));
  EXPECT_EQ(start, all.size()) << "every line ends in CR LF";
  return found;
}

TEST(MonitorLog, LevelsFoldsAndCleanLines) {
  ASSERT_NE(adoptThread(), 0);
  tr_glob.trStation = "Station";
  const testing::ShownDialogs shown;
  const fs::path file = fs::temp_directory_path() / fmt::format("corvane-monitor-{}.log", ::getpid());
  GXMONITORLOGON(file.string());
  ASSERT_EQ(gxMonitorLogDepth(), 1);
  gxMonitorLogPlain("a\tb\nc   ");
  GXMONITORLOGON();
  GXMONITORLOGOFF();
  EXPECT_EQ(gxMonitorLogDepth(), 1);  // on twice and off once: still open
  gxMonitorLogPlain(std::string(3000, 'x'));
  EXPECT_EQ(GXMONITORLOGEMPTY(file.string()), -13);
  ASSERT_FALSE(shown.errors().empty());
  EXPECT_EQ(shown.errors().back().cause, "gxMonitorLogEmpty: Cannot empty the log while logging is on");
  GXMONITORLOGOFF();
  EXPECT_EQ(gxMonitorLogDepth(), 0);
  gxMonitorLogPlain("not written while logging is off");

  const std::vector<std::string> written = lines(file);
  ASSERT_EQ(written.size(), 7u);
  const std::regex header(R"(\[Station \(\d+\) [^\]]+\])");
  const auto headed = [&](const std::string& line, std::string_view prefix, std::string_view text) {
    std::smatch match;
    return line.starts_with(prefix) && std::regex_search(line, match, header) &&
           match.position(0) == static_cast<long>(prefix.size()) &&
           line.substr(prefix.size() + match.length(0)) == text;
  };
  EXPECT_TRUE(headed(written[0], "!{{{  ", "LOG_ON:" + file.string())) << written[0];
  EXPECT_TRUE(headed(written[1], "", "a.b.c")) << written[1];
  EXPECT_TRUE(headed(written[2], "!{{{  ", "LOG_ON:")) << written[2];
  EXPECT_EQ(written[3], "!}}}");
  EXPECT_EQ(written[4].size(), 2048u);
  // The refused empty is reported, and the report is logged too.
  EXPECT_TRUE(std::regex_search(written[5], std::regex(R"(^\[Station \(\d+\) [^\]]+\]ERROR:-13 .*CAUSE:gxMonitorLogEmpty: Cannot empty the log while logging is on$)")))
      << written[5];
  EXPECT_EQ(written[6], "!}}}");
  EXPECT_EQ(GXMONITORLOGEMPTY(file.string()), 0);
  EXPECT_FALSE(fs::exists(file));
  tr_glob.trStation = "DontKnow";
  leaveThread();
}

TEST(MonitorStack, TheWindowShowsTheMonitorsMessagesAsATree) {
  HeadlessDriver driver;
  GXMONITORINIT();  // the monitor's first start would clear the stack depth
  gx_glob.gxMonitorStackDepth = 5;
  int32_t depthWhileOpen = -1;
  std::size_t keptAfterStop = 99;
  const int thread = driver.open([&] {
    GXMONITORSTART("Posting invoices");
    GXMONITORSTEP("Invoice 1");
    GXMONITORSTEP("Invoice 1");  // an immediate repeat is not kept
    GXMONITORSTART("Printing");
    GXMONITORSTEP("Page 1");
    gxShowMonitorStack();
    GXMONITORSTOP();
    GXMONITORSTOP();
    keptAfterStop = gxMonitorStack().size();
  });
  const std::optional<WindowState> stack = driver.waitWindow("Monitor Stack");
  ASSERT_TRUE(stack.has_value());
  depthWhileOpen = gx_glob.gxMonitorStackDepth;
  const std::optional<ControlState> list = driver.control(stack->id, "?List");
  ASSERT_TRUE(list.has_value());
  std::vector<std::string> shown;
  for (const auto& row : list->rows) shown.push_back(row.at(0));
  EXPECT_EQ(shown, (std::vector<std::string>{"Posting invoices in progress", "Invoice 1", "Printing in progress",
                                             "Page 1"}));
  // An inner level's title is recorded at the depth it opens from.
  EXPECT_EQ(list->levels, (std::vector<int>{1, 1, 1, 2}));
  ASSERT_TRUE(driver.closeWindow(stack->id));
  joinThread(thread);
  EXPECT_EQ(depthWhileOpen, 0);  // the stack holds still under the list
  EXPECT_EQ(gx_glob.gxMonitorStackDepth, 5);
  EXPECT_EQ(keptAfterStop, 0u);
  gx_glob.gxMonitorStackDepth = 0;
}

}  // namespace
}  // namespace corvane
