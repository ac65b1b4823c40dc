// Transactions with someone at the screen: the begin that cannot get the data
// set tries again under a monitor the user may cancel, nothing waits for the
// user while the store transaction is open, and a burst of transactions is
// delayed.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "modules/gx/data/paths.h"
#include "modules/gx/tests/ui_fixture.h"
#include "modules/tr/glob.h"
#include "modules/tr/tr.h"
#include "modules/zf/zf.h"
#include "modules/zt/glob.h"
#include "runtime/core/last_error.h"

namespace corvane::testing {
namespace {

constexpr int16_t kTables[] = {kTreFile, kTrsFile};

class Access : public UiServices {
 protected:
  void SetUp() override {
    UiServices::SetUp();
    std::string folder = (std::filesystem::temp_directory_path() / "corvane-tra-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    folder_ = folder;
    std::ofstream(folder_ + "/corvane.tcf").put('\0');
    for (const int16_t file : kTables) {
      ZFPUTNAME(file, systemPath(folder_ + "/corvane" + ZFLABEL(file)));
      zfCreateThis(file);
      ASSERT_EQ(errorCode(), 0);
    }
    tr_glob = TrGlob{};
    tr_glob.trEnableMultiSite = 1;
    zx_glob.ZXINIFILENAME = systemPath(folder_ + "/corvane.ini");  // where recovery marks go
  }
  void TearDown() override {
    for (int thread : started_) joinThread(thread);
    started_.clear();
    tr_glob = TrGlob{};
    std::filesystem::remove_all(folder_);
    UiServices::TearDown();
  }

  // One trs record numbered N in a transaction of that name.
  static int32_t addSite(std::string_view name, int32_t n) {
    TRPREPARE(name);
    TRINCLUDE(kTrsFile);
    TRBEGIN(0);
    if (TRABORTED() == 0) {
      zfClearRecordThis(kTrsFile, 0);
      trLayer(kTrsFile).record<trs::Record>().RecNo = n;
      trLayer(kTrsFile).record<trs::Record>().Site = static_cast<uint8_t>(n);
      ZFADDTHIS(kTrsFile);
      TRCHECK(kTrsFile);
    }
    return TREND(1, 0);
  }

  std::string folder_;
};

// Whether a monitor window showed Message since Version.
bool monitorShowed(uint64_t version, std::string_view message) {
  for (const ScreenChange& change : screenChangesSince(version)) {
    if (change.state.kind != "monitor") continue;
    for (const ControlState& control : change.state.controls)
      if (control.name == "?Message" && control.text == message) return true;
  }
  return false;
}

// Another holder of the event log keeps the begin out: it tries again, the
// monitor counting the attempts, until the user cancels at its question.
TEST_F(Access, TheBeginTriesAgainUnderTheMonitorUntilTheUserCancels) {
  tr_glob.trMinTransactionInterval = 3000;  // the question between attempts closes itself after 30 seconds
  gx_glob.gxMonitorInterval = 1;
  ZFOPENTHIS(kTreFile, 0x42);
  ZFLOCKTHIS(kTreFile, 1);
  ASSERT_EQ(errorCode(), 0);
  const uint64_t before = screenVersion();
  int32_t ended = 0;
  int32_t records = -1;
  const int thread = run([&] {
    ended = addSite("Locked out", 1);
    ZFOPENTHIS(kTrsFile, 0x42);
    records = ZFRECORDS(kTrsFile, 0);
    ZFCLOSETHIS(kTrsFile);
  });
  for (const auto& [attempt, answer] : {std::pair{"Access attempt#2", "&No"}, std::pair{"Access attempt#3", "&Yes"}}) {
    const std::optional<WindowState> question = driver_.waitWindow("[Tester] Accessing database [Locked out] in progress");
    ASSERT_TRUE(question) << attempt;
    EXPECT_TRUE(dialogText(*question).starts_with("Do you want to cancel this operation?"));
    EXPECT_TRUE(monitorShowed(before, attempt));
    ASSERT_TRUE(driver_.answer(answer));
  }
  finish(thread);
  EXPECT_EQ(ended, -6);
  EXPECT_EQ(records, 0);
  EXPECT_FALSE(GXMONITORACTIVE(true));
  ZFUNLOCKTHIS(kTreFile);
  ZFCLOSETHIS(kTreFile);
}

// While the store transaction is open (after the begin, and all through fast
// mode) questions take their default and the monitor's pause question waits;
// before the begin a question is asked as usual.
TEST_F(Access, NothingWaitsForTheUserInsideTheStoreTransaction) {
  gx_glob.gxMonitorInterval = 1;
  std::atomic<int> stage{0};
  bool beforeBegin = false;
  bool openInside = false;
  bool confirmInside = true;
  uint8_t cancelInside = 0;
  int32_t stepInside = -1;
  bool openBetweenFast = false;
  bool confirmBetweenFast = true;
  bool openAfter = true;
  const int thread = run([&] {
    GXMONITORSTART("Posting");
    TRPREPARE("Asking");
    TRINCLUDE(kTrsFile);
    beforeBegin = GXCONFIRM("Before the begin?");
    TRBEGIN(0);
    openInside = trStoreTransactionOpen();
    confirmInside = GXCONFIRM("Inside?");
    cancelInside = GXCONFIRMCANCEL("Inside, three ways?");
    GXMONITORPAUSE(30);
    stepInside = GXMONITORSTEP("Inside", 1, false, true);
    stage = 1;
    TREND();
    GXMONITORSTEP("After");  // the pause question comes now
    ZFOPENTHIS(kTrsFile, 0x42);  // bulk work keeps its tables open
    TRFASTTRANSACTIONS();
    addSite("Fast", 1);
    openBetweenFast = trStoreTransactionOpen();
    confirmBetweenFast = GXCONFIRM("Between fast transactions?");
    TRSAFETRANSACTIONS();
    openAfter = trStoreTransactionOpen();
    ZFCLOSETHIS(kTrsFile);
    GXMONITORSTOP();
  });
  ASSERT_TRUE(driver_.waitWindow("[Tester] Confirm"));
  ASSERT_TRUE(driver_.answer("&Yes"));
  const std::optional<WindowState> pause = driver_.waitWindow("[Tester] Posting in progress");
  ASSERT_TRUE(pause);
  EXPECT_EQ(stage.load(), 1);
  ASSERT_TRUE(driver_.answer("&No"));  // go on
  finish(thread);
  EXPECT_TRUE(beforeBegin);
  EXPECT_TRUE(openInside);
  EXPECT_FALSE(confirmInside);
  EXPECT_EQ(cancelInside, 3);
  EXPECT_EQ(stepInside, 0);
  EXPECT_TRUE(openBetweenFast);
  EXPECT_FALSE(confirmBetweenFast);
  EXPECT_FALSE(openAfter);
  int questions = 0;
  for (const ShownMessage& message : shown_.messages()) questions += message.text.find("?") != std::string::npos;
  EXPECT_EQ(questions, 2);  // before the begin, and the pause after the end
}

// More than trMaxConsecutiveTransactions within trMinTransactionInterval: the
// next begin waits, saying so.
TEST_F(Access, ABurstOfTransactionsIsDelayed) {
  tr_glob.trMaxConsecutiveTransactions = 2;
  tr_glob.trMinTransactionInterval = 300;
  zt_glob.ztWaitUnhideDelay = 1;
  std::vector<int32_t> ended;
  const int thread = run([&] {
    for (int32_t n = 1; n <= 3; ++n) ended.push_back(addSite("Burst", n));
  });
  EXPECT_TRUE(driver_.waitWindow("Delaying: [Tester] for Delaying: Burst"));
  finish(thread);
  zt_glob.ztWaitUnhideDelay = 1000;
  EXPECT_EQ(ended, (std::vector<int32_t>{0, 0, 0}));
}

}  // namespace
}  // namespace corvane::testing
