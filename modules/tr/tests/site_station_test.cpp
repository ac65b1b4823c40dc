// This PC's site and station through the headless driver: the first start's
// offer saved by the window's own timer, the refused entries, a remote site
// answered No, the data set's site over the registry's, an unknown station's
// record added after "Verify Station Name", and the removal of a station.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <tuple>

#include "modules/gx/gx.h"
#include "modules/gx/tests/shown_dialogs.h"
#include "modules/tr/tests/tr_fixture.h"
#include "runtime/ui/headless_driver.h"
#include "runtime/core/text.h"

namespace corvane::testing {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kSetWindow = "Set Site and Station";

std::string thisHost() {
  char name[256] = {};
  gethostname(name, sizeof name - 1);
  return name;
}

class SiteStation : public TrDataSet {
 protected:
  void addSite(uint8_t site, std::string_view name) {
    add<trs::Record>(kTrsFile, [&](trs::Record& record) {
      record.RecNo = site + 1;
      record.Site = site;
      record.Name = name;
    });
  }
  void addStation(int32_t recNo, uint8_t site, std::string_view station) {
    add<trw::Record>(kTrwFile, [&](trw::Record& record) {
      record.RecNo = recNo;
      record.Site = site;
      record.Station = station;
      record.Name = station;
    });
  }
  // The station record's Name by site and station; empty when there is none.
  std::string stationName(uint8_t site, std::string_view station) {
    std::string name;
    onThread([&] {
      ZFOPENTHIS(kTrwFile, 0x42);
      zfClearRecordThis(kTrwFile, 0);
      trw::Record& record = trLayer(kTrwFile).record<trw::Record>();
      record.Site = site;
      record.Station = station;
      ZFGETTHIS(kTrwFile, trw::SiteStationKey);
      if (errorCode() == 0) name = std::string(record.Name.clipped());
    });
    return name;
  }
};

// A new PC: nothing in its registry; the window offers the host's name and
// site 0 and saves them by itself once asRespondTicks seconds have passed.
TEST_F(SiteStation, FirstStartOffersTheHostNameAndSavesByItself) {
  onThread([] { trReadIdentity(); });
  EXPECT_EQ(TRSITE(), 255);
  EXPECT_EQ(TRSTATION(), "DontKnow");
  HeadlessDriver driver;
  std::atomic<bool> saved{false};
  const int thread = driver.open([&] { saved = TRSETSITESTATION(); });
  const std::optional<WindowState> window = driver.waitWindow(kSetWindow);
  ASSERT_TRUE(window.has_value());
  EXPECT_EQ(driver.shows(window->id, "?Station"), thisHost().substr(0, 32));
  EXPECT_EQ(clipLeading(driver.shows(window->id, "?Site")), "0");
  EXPECT_TRUE(driver.waitClosed(window->id, 10s));
  joinThread(thread);
  EXPECT_TRUE(saved);
  EXPECT_EQ(TRSITE(), 0);
  EXPECT_EQ(TRSTATION(), thisHost().substr(0, 32));
  // Written to the registry values and read back from there at the next start.
  tr_glob = TrGlob{};
  onThread([] { trReadIdentity(); });
  EXPECT_EQ(TRSITE(), 0);
  EXPECT_EQ(TRSTATION(), thisHost().substr(0, 32));
}

// Save refuses a site outside 0 to 19 and a station named DontKnow or blank,
// saying why; nothing is saved and Close answers false.
TEST_F(SiteStation, SaveRefusesSitesAndStationsThatAreNotAllowed) {
  struct Case {
    std::string_view site, station, says;
  };
  as_glob.asRespondTicks = 600;
  for (const Case c : {Case{"20", "PC1", "20 is not an allowable site number"},
                       Case{"0", "dontknow", "dontknow is not an allowable station name"},
                       Case{"0", "", "Station name cannot be blank"}}) {
    HeadlessDriver driver;
    const ShownDialogs shown;
    std::atomic<bool> saved{true};
    const int thread = driver.open([&] { saved = TRSETSITESTATION(); });
    const std::optional<WindowState> window = driver.waitWindow(kSetWindow);
    ASSERT_TRUE(window.has_value());
    ASSERT_TRUE(driver.type(window->id, "?Site", c.site));
    ASSERT_TRUE(driver.type(window->id, "?Station", c.station));
    ASSERT_TRUE(driver.press(window->id, "?Save"));
    ASSERT_TRUE(driver.answer("&Ok"));
    ASSERT_EQ(shown.messages().size(), 1u) << c.says;
    EXPECT_EQ(shown.messages().front().text, c.says);
    ASSERT_TRUE(driver.press(window->id, "?Close"));
    joinThread(thread);
    EXPECT_FALSE(saved) << c.says;
    EXPECT_EQ(TRSITE(), 255);
  }
}

// A site other than 0 is confirmed: No puts the entry back to 0 and saves
// nothing; Save again then saves site 0.
TEST_F(SiteStation, RemoteSiteAnsweredNoGoesBackToTheMainSite) {
  as_glob.asRespondTicks = 600;
  HeadlessDriver driver;
  const ShownDialogs shown;
  std::atomic<bool> saved{false};
  const int thread = driver.open([&] { saved = TRSETSITESTATION(); });
  const std::optional<WindowState> window = driver.waitWindow(kSetWindow);
  ASSERT_TRUE(window.has_value());
  ASSERT_TRUE(driver.type(window->id, "?Site", "5"));
  ASSERT_TRUE(driver.type(window->id, "?Station", "PC1"));
  ASSERT_TRUE(driver.press(window->id, "?Save"));
  ASSERT_TRUE(driver.answer("&No"));
  ASSERT_FALSE(shown.messages().empty());
  EXPECT_EQ(shown.messages().back().title, "Confirm Remote Site");
  EXPECT_EQ(clipLeading(driver.shows(window->id, "?Site")), "0");
  EXPECT_EQ(TRSITE(), 255);
  ASSERT_TRUE(driver.press(window->id, "?Save"));
  EXPECT_TRUE(driver.waitClosed(window->id));
  joinThread(thread);
  EXPECT_TRUE(saved);
  EXPECT_EQ(TRSITE(), 0);
  EXPECT_EQ(TRSTATION(), "PC1");
}

// The data set's "Site" sets every station's site whatever the registry says;
// 255 there changes nothing. Known site and station: no window, their records.
TEST_F(SiteStation, TheDataSetsSiteOverridesTheRegistry) {
  addSite(2, "Branch");
  addSite(3, "Works");
  addStation(7, 3, "PC1");
  addStation(8, 2, "PC1");
  onThread([] {
    GXPUTREG(kHkeyLocalMachine, "SOFTWARE\\Corvane\\Site", "2", kRegNumber);
    GXPUTREG(kHkeyLocalMachine, "SOFTWARE\\Corvane\\Station", "PC1", kRegText);
  });
  for (const auto& [fixed, site, station] : {std::tuple{"3", 3, 7}, std::tuple{"255", 2, 8}}) {
    std::string_view value = fixed;
    bool established = false;
    onThread([&] {
      GXPUTINI("DataSet", "Site", value, ZFGETGLOBALINI(0));
      trReadIdentity();
      established = trEstablishIdentity();
    });
    EXPECT_TRUE(established) << fixed;
    EXPECT_EQ(TRSITE(), site) << fixed;
    EXPECT_EQ(tr_glob.trSiteRecNo, site + 1);
    EXPECT_EQ(tr_glob.trStationRecNo, station);
  }
}

// A known site with no record of this station: "Verify Station Name" shows the
// name; left alone it answers OK and the record is added with the station's
// name; Not OK stops the start.
TEST_F(SiteStation, AnUnknownStationIsVerifiedAndAdded) {
  addSite(0, "Main");
  tr_glob.trSite = 0;
  tr_glob.trStation = "NEWPC";
  HeadlessDriver driver;
  std::atomic<int> verified{-1};
  int thread = driver.open([&] { verified = trVerifySiteStation() ? 1 : 0; });
  std::optional<WindowState> window = driver.waitWindow("Verify Station Name");
  ASSERT_TRUE(window.has_value());
  EXPECT_EQ(driver.shows(window->id, "?Station"), "NEWPC");
  EXPECT_TRUE(driver.waitClosed(window->id, 10s));
  joinThread(thread);
  EXPECT_EQ(verified, 1);
  EXPECT_EQ(stationName(0, "NEWPC"), "NEWPC");
  EXPECT_EQ(tr_glob.trStationRecNo, 1);

  tr_glob.trStation = "OTHERPC";
  as_glob.asRespondTicks = 600;
  thread = driver.open([&] { verified = trVerifySiteStation() ? 1 : 0; });
  window = driver.waitWindow("Verify Station Name");
  ASSERT_TRUE(window.has_value());
  ASSERT_TRUE(driver.press(window->id, "?NotOK"));
  joinThread(thread);
  EXPECT_EQ(verified, 0);
  EXPECT_EQ(stationName(0, "OTHERPC"), "");
}

// Removing a station's record asks first: No answers -6 and keeps it, Yes
// deletes it.
TEST_F(SiteStation, DeletingAStationAsksAndRemovesItsRecord) {
  addStation(12, 0, "OLDPC");
  for (const auto& [button, code] : {std::pair{"&No", -6}, std::pair{"&Yes", 0}}) {
    HeadlessDriver driver;
    const ShownDialogs shown;
    std::atomic<int32_t> result{99};
    const int thread = driver.open([&] { result = trDeleteStation(12); });
    ASSERT_TRUE(driver.answer(button));
    joinThread(thread);
    EXPECT_EQ(result, code) << button;
    ASSERT_FALSE(shown.messages().empty());
    EXPECT_EQ(shown.messages().front().title, "Delete Station Record");
    EXPECT_NE(shown.messages().front().text.find("delete station [OLDPC] on site [0]?"), std::string::npos);
    EXPECT_EQ(stationName(0, "OLDPC"), code == 0 ? "" : "OLDPC");
  }
}

}  // namespace
}  // namespace corvane::testing
