// The tr module's own members: its runnable procedures, the boot records of a
// new data set and the start that runs once.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "modules/common/lifecycle.h"
#include "modules/gx/tests/shown_dialogs.h"
#include "modules/tr/tests/tr_fixture.h"
#include "runtime/core/text.h"

namespace corvane::testing {
namespace {

class TrModuleMembers : public TrDataSet {};

// Opcode 1 walks the fifteen names, then answers a blank name; the window-only
// procedures cannot be run by name; opcode 4 describes one.
TEST_F(TrModuleMembers, TheRunTable) {
  std::vector<std::string> names;
  std::string name;
  for (TRRUN(1, name); !name.empty() && names.size() < 20; TRRUN(1, name)) names.push_back(name);
  ASSERT_EQ(names.size(), 15u);
  EXPECT_EQ(names.front(), "trReceiveLog");
  EXPECT_EQ(names[1], "trSendLog");
  EXPECT_EQ(names.back(), "trwView:Up");

  const ShownDialogs shown;
  std::string window = "trEditSiteName";
  EXPECT_EQ(TRRUN(3, window), -13);
  ASSERT_FALSE(shown.errors().empty());
  EXPECT_EQ(shown.errors().back().cause, "trRun:trEditSiteName: Cannot be executed symbolically");

  std::string kind;
  std::string unknown = "noSuchThing";
  EXPECT_EQ(TRRUN(2, unknown, 0, std::nullopt, &kind), -12);
  EXPECT_EQ(kind, "????");

  std::vector<std::string> describe(3);
  std::string dates = "trtView";
  EXPECT_EQ(TRRUN(4, dates, 3, std::span<std::string>(describe)), 0);
  EXPECT_EQ(describe, (std::vector<std::string>{"Transfer Dates", "P", "View/modify the transaction transfer dates"}));
}

// A new data set gets sites 0 ("Head Office"), 1 to 19 ("Site:" and the number) and 20 ("Training").
TEST_F(TrModuleMembers, BootingMakesTheSites) {
  tr_glob.trSite = 21;
  onThread([] { TRPREBOOT(); });
  std::map<int, std::string> sites;
  onThread([&] {
    ASSERT_EQ(ZFOPEN(kTrsFile), 0);
    const trs::Record& trs = trLayer(kTrsFile).record<trs::Record>();
    zfClearRecordThis(kTrsFile, 0);
    zfSetKeyThis(kTrsFile, trs::SiteKey);
    for (ZFNEXTTHIS(kTrsFile); errorCode() == 0; ZFNEXTTHIS(kTrsFile)) sites[trs.Site] = std::string(clip(trs.Name.view()));
    ZFCLOSE(kTrsFile);
  });
  ASSERT_EQ(sites.size(), 21u);
  EXPECT_EQ(sites[0], "Head Office");
  EXPECT_EQ(sites[7], "Site:7");
  EXPECT_EQ(sites[20], "Training");
}

// A start already begun answers the incoming result at once.
TEST_F(TrModuleMembers, ASecondStartReturnsTheIncomingResult) {
  Module& tr = trModule();
  const int32_t saved = tr.PreStartNo;
  tr.PreStartNo = 7;
  EXPECT_TRUE(TRSTART(true));
  EXPECT_FALSE(TRSTART(false));
  tr.PreStartNo = saved;
}

}  // namespace
}  // namespace corvane::testing
