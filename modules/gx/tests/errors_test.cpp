// Error codes, their texts and the error display.
#include "modules/zf/glob.h"
#include "modules/gx/tests/ui_fixture.h"

#include <stdlib.h>
#include "modules/gx/glob.h"
#include "modules/zx/glob.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "modules/gx/data/paths.h"
#include "modules/zf/zf.h"

namespace corvane::testing {
namespace {

using Errors = UiServices;

TEST_F(Errors, EachCodeHasItsTextAndDriverErrorsTheirOwn) {
  const std::pair<int32_t, std::string> cases[] = {
      {2, "File Not Found"},
      {53, "Relative pathname problem. Use an absolute path."},
      {89, "Record changed by another station"},
      {-9, "Internal error: please tell your Corvane supplier"},
      {-13, "Dis-allowed operation attempted"},
      {-16, "Unknown error [-16]"},
      {999, "Unknown error [999]"},
      {90, " (0)"},  // no driver error anywhere
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(GXERROR(code), text) << code;
  EXPECT_EQ(GXERROR(0), "");

  setErrorCode(90, "cus=disk full", "13");
  EXPECT_EQ(GXERROR(90), "cus=disk full (13)");
  GXSETERRORCODE(90);  // keeps the driver's texts
  clearError();
  EXPECT_EQ(GXERROR(0), "cus=disk full (13)");
  GXSETERRORCODE(0);
}

TEST_F(Errors, TheCurrentCodeAndTheLastErrorMoveInStep) {
  GXSETERRORCODE(-13);
  EXPECT_NE(errorCode(), 0);  // callers testing the last error see an error
  EXPECT_EQ(GXERRORCODE(), -13);
  EXPECT_EQ(GXERRORCODE(), -13);
  EXPECT_EQ(GXERRORCODE(0), -13);  // read and clear
  EXPECT_EQ(GXERRORCODE(), 0);
  EXPECT_EQ(errorCode(), 0);
  setErrorCode(35);
  EXPECT_EQ(GXERRORCODE(), 35);  // no code of its own: the last error
  EXPECT_EQ(GXERROR(0), "Record Not Found");
  clearError();
}

TEST_F(Errors, NoCodeReportsNothingAndALeftOutCodeIsTheLastError) {
  clearError();
  EXPECT_EQ(GXDISPLAYERROR(0, "caller: nothing wrong", 0), 0);
  EXPECT_EQ(GXDISPLAYERROR(0, "caller: nothing wrong"), 0);
  EXPECT_TRUE(shown_.messages().empty());
  attachScreen(false);
  setErrorCode(35);
  EXPECT_EQ(GXDISPLAYERROR(0, "caller: Get failed"), 35);
  ASSERT_EQ(shown_.errors().size(), 1u);
  EXPECT_EQ(shown_.errors()[0].code, 35);
  EXPECT_EQ(GXERRORCODE(), 0);  // a report always clears the code
}

TEST_F(Errors, TheDialogShowsActionAndResultWithOneOkButton) {
  int32_t answer = 0;
  const int thread = run([&] { answer = GXDISPLAYERROR(0, "zfOpen: Bad file ID [0]", -13); });
  const std::optional<WindowState> box = dialog();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->title, "[Tester] Error");
  EXPECT_EQ(box->buttons, std::vector<std::string>{"&Ok"});
  EXPECT_EQ(driver_.shows(box->id, "?Line1"), "ACTION: zfOpen: Bad file ID [0].");
  EXPECT_EQ(driver_.shows(box->id, "?Line2"), "");
  EXPECT_EQ(driver_.shows(box->id, "?Line3"), "RESULT: -13 Dis-allowed operation attempted.");
  EXPECT_TRUE(driver_.control(box->id, "?Line4")->hidden);
  EXPECT_TRUE(driver_.control(box->id, "?AutoClose")->hidden);
  EXPECT_TRUE(driver_.answer("&Ok"));
  finish(thread);
  EXPECT_EQ(answer, -13);
}

TEST_F(Errors, AnIdenticalErrorIsShownOnceWithinTheInterval) {
  attachScreen(false);
  gx_glob.gxSameErrorInterval = 1;
  for (int i = 0; i < 3; ++i) GXDISPLAYERROR(0, "caller: same [1]", -12);
  GXDISPLAYERROR(0, "caller: other [2]", -12);
  EXPECT_EQ(shown_.errors().size(), 2u);
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  GXDISPLAYERROR(0, "caller: same [1]", -12);
  EXPECT_EQ(shown_.errors().size(), 3u);

  gx_glob.gxSameErrorInterval = 0;  // every report shows
  for (int i = 0; i < 2; ++i) GXDISPLAYERROR(0, "caller: same [1]", -12);
  EXPECT_EQ(shown_.errors().size(), 5u);

  gx_glob.gxSameErrorInterval = 10;
  zx_glob.ZXFRAMERUNNING = 0;  // before the frame runs nothing is held back
  for (int i = 0; i < 2; ++i) GXDISPLAYERROR(0, "caller: same [1]", -12);
  EXPECT_EQ(shown_.errors().size(), 7u);
}

TEST_F(Errors, ADamagedDataFileShutsTheSystemDown) {
  attachScreen(false);
  // The data set's recovery list, in a folder of its own.
  std::string folder = (std::filesystem::temp_directory_path() / "corvane-errors-XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  zf_glob.ZFREGISTRYPATH = systemPath(folder + "/corvanezfr");
  EXPECT_EQ(GXDISPLAYERROR(52, "zfOpen: Cannot read [mch]", 36), 36);
  EXPECT_TRUE(ZFRECOVERNEEDED(52, 1));
  zf_glob.ZFREGISTRYPATH.clear();
  std::filesystem::remove_all(folder);
  const std::vector<ShownMessage> shown = shown_.messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].text.starts_with("ACTION: zfOpen: Cannot read [mch].\n\nRESULT: 36 Invalid Data File.\n"));
  EXPECT_TRUE(shown[0].text.ends_with("\n\nThe system will be shut-down")) << shown[0].text;
  EXPECT_EQ(zx_glob.ZXSHUTDOWNREASON, "File system error detected");
  EXPECT_TRUE(peekEvent([](const Event& e) { return e.code == event::kCloseDown; }).has_value());
}

}  // namespace
}  // namespace corvane::testing
