// This PC's site and station: the registry values, the data set's fixed site,
// the "Set Site and Station" and "Verify Station Name" windows, the check
// against trs and trw, and the removal of a station's record.
#include "modules/tr/site_station.h"

#include <fmt/format.h>
#include <unistd.h>

#include <charconv>
#include <climits>

#include "modules/as/glob.h"
#include "modules/gx/data_services/context_files.h"
#include "modules/gx/data_services/registry.h"
#include "modules/gx/gx.h"
#include "modules/gx/ui_services/child_windows.h"
#include "modules/gx/ui_services/errors.h"
#include "modules/gx/ui_services/messages.h"
#include "modules/gx/ui_services/monitor.h"
#include "modules/hl/hl.h"
#include "modules/ls/ls.h"
#include "modules/tr/glob.h"
#include "modules/tr/tr.h"
#include "modules/zb/zb.h"
#include "modules/zf/zf.h"
#include "modules/zs/zs.h"
#include "modules/zt/zt.h"
#include "runtime/core/last_error.h"
#include "runtime/core/text.h"
#include "runtime/ui/ui.h"

namespace corvane {
namespace {

constexpr std::string_view kDontKnow = "DontKnow";
constexpr std::string_view kBootStation = "[obBoot]";
constexpr std::string_view kSitePath = "SOFTWARE\\Corvane\\Site";
constexpr std::string_view kStationPath = "SOFTWARE\\Corvane\\Station";
constexpr uint8_t kSiteNotSet = 255;
constexpr uint8_t kBootSite = 21;
constexpr int64_t kHighestUserSite = 19;
constexpr std::size_t kStationSize = 32;
constexpr int32_t kSecondTicks = 100;

bool unknownStation(std::string_view station) {
  station = clip(station);
  return station.empty() || equalsFolded(station, kDontKnow);
}

// A site number as typed: its digits, LLONG_MIN when there are none.
int64_t siteOf(std::string_view text) {
  text = clip(clipLeading(text));
  int64_t value = LLONG_MIN;
  if (text.empty()) return 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size() ? value : LLONG_MIN;
}

// The name the host goes by, offered as the station's name.
std::string hostName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return std::string(kDontKnow);
  return std::string(utf8Cut(name, kStationSize));
}

constexpr std::string_view kExplainStart =
    "STATION:\r\nThe station name offered will usually be the network name for your computer. The name you "
    "enter here is used to identify where activity takes place. You should choose a different name for each of "
    "your computers. The network name of this computer is a good choice.\r\n\r\nIt is important that the station "
    "name is unique to this station for this site. If the name is not unique, Corvane will get confused about who "
    "is logged in, which may cause confusing error messages to be shown to you on subsequent log-ins.\r\n\r\n"
    "SITE:\r\nThe site number should be left at ";

// ---- "Set Site and Station"
class SetSiteStationWindow : public ZSWINDOWHANDLERCLASSTYPE {
 public:
  SetSiteStationWindow() : window_("Set Site and Station") {
    window_.helpKeyword = "~trSetSiteStation";
    window_.add(ControlKind::String, "?Intro1", "Corvane needs to know the site number of this PC and the");
    window_.add(ControlKind::String, "?Intro2", "station name of this PC. The settings you make here will be");
    window_.add(ControlKind::String, "?Intro3", "saved in the windows registry and you will not be asked again.");
    const int sheet = window_.add(ControlKind::Sheet, "?Sheet");
    const int settings = window_.add(ControlKind::Tab, "?SettingsTab", "&1 Settings", sheet);
    window_.add(ControlKind::Prompt, "?StationPrompt", "Statio&n:", settings);
    station_ = window_.bind(ControlKind::Entry, "?Station", stationText_, {}, settings);
    window_.control(station_).picture = "@s32";
    window_.control(station_).tooltip = "The station ID (see your supervisor)";
    window_.add(ControlKind::String, "?StationNote", "(default is your network name)", settings);
    window_.add(ControlKind::Prompt, "?SitePrompt", "Sit&e:", settings);
    site_ = window_.bind(ControlKind::Entry, "?Site", siteText_, {}, settings);
    window_.control(site_).picture = "@n3";
    window_.control(site_).tooltip = "The site number (see your supervisor)";
    window_.add(ControlKind::String, "?SiteNote", "(leave at 0 unless you've been told otherwise)", settings);
    save_ = window_.add(ControlKind::Button, "?Save", "&Save");
    window_.control(save_).tooltip = "Press this to exit and save the site and station in the INI file";
    close_ = window_.add(ControlKind::Button, "?Close", "&Close");
    window_.control(close_).tooltip = "Press this to exit without saving the settings";
    const int hint = window_.add(ControlKind::Group, "?Hint", "HINT:");
    window_.add(ControlKind::String, "?HintText", "Press the Explain tab for a description of these prompts.", hint);
    window_.add(ControlKind::String, "?LoginNote", "You will not be allowed to log-in unless you Save the settings");
    help_ = window_.add(ControlKind::Button, "?Help", "&Help");
    window_.control(help_).tooltip = "Press this to see the help for this form";
    const int explain = window_.add(ControlKind::Tab, "?ExplainTab", "&2 Explain", sheet);
    explainText_ = std::string(kExplainStart) + "0" + " unless you've been given explicit " + "instructions to change it.";
    window_.bind(ControlKind::TextBox, "?Explain", explainText_, {}, explain);
    window_.control("?Explain").readOnly = true;
    window_.setTimer(kSecondTicks);

    WINDOW = &window_;
    THREADNAME = HELPNAME = PROCEDURENAME = "trSetSiteStation";
    MODULEID = "tr";
    ALLOWBEFOREFRAMESTART = 1;
    SELECTFIRSTFIELD = 1;
  }

  bool saved() const { return saved_; }

 protected:
  int32_t BEFOREOPEN() override {
    const uint8_t site = tr_glob.trSite;
    siteText_ = std::to_string(site == kSiteNotSet || site > kHighestUserSite ? 0 : site);
    stationText_ = std::string(tr_glob.trStation.clipped());
    if (unknownStation(stationText_)) stationText_ = hostName();
    return 0;
  }
  int32_t FIELDEVENT() override {
    if (window_.event().code != event::kAccepted) return 0;
    if (window_.field() == save_) {
      save();
    } else if (window_.field() == close_) {
      BREAKEXIT = 1;
    } else if (window_.field() == help_) {
      HLHELP({}, kHelpOfCurrent);
    }
    return 0;
  }
  int32_t WINDOWEVENT() override {
    // Nobody may be there to answer at start: after asRespondTicks seconds the
    // offered values are saved as if Save was pressed.
    if (window_.event().code != event::kTimer) return 0;
    if (++ticks_ > as_glob.asRespondTicks) {
      ticks_ = 0;
      save();
    }
    return 0;
  }

 private:
  // The checks of Save in order; the first that fails says why and saves nothing.
  void save() {
    const int64_t site = siteOf(siteText_);
    const std::string station(clip(utf8Cut(clip(clipLeading(stationText_)), kStationSize)));
    if (site < 0 || site > kHighestUserSite) {
      GXMESSAGE(fmt::format("{} is not an allowable site number", clip(clipLeading(siteText_))));
      window_.select(site_);
      return;
    }
    if (equalsFolded(station, kDontKnow)) {
      GXMESSAGE(station + " is not an allowable station name");
      window_.select(station_);
      return;
    }
    if (station.empty()) {
      GXMESSAGE("Station name cannot be blank");
      window_.select(station_);
      return;
    }
    if (site != 0 && !GXCONFIRM("You are setting a site other than your main site.\n\nAre you sure you want to do this?",
                                "Confirm Remote Site")) {
      siteText_ = "0";
      window_.publish();
      return;
    }
    GXPUTREG(kHkeyLocalMachine, kSitePath, std::to_string(site), kRegNumber);
    GXPUTREG(kHkeyLocalMachine, kStationPath, station, kRegText);
    const std::string siteBack = GXGETREG(kHkeyLocalMachine, kSitePath, "255");
    const std::string stationBack = GXGETREG(kHkeyLocalMachine, kStationPath, kDontKnow);
    if (siteOf(siteBack) != site || stationBack != station)
      GXMESSAGE(fmt::format(
          "Cannot set the Site or Station in the windows registry. This probably means you have insufficient "
          "privileges. Please refer to your supervisor. The following settings need to be made in the windows "
          "regsitry under HKEY_LOCAL_MACHINE:\r\n\r\n  SOFTWARE\\Corvane\\Site = {} (DWORD)\r\n"
          "  SOFTWARE\\Corvane\\Station = {} (STRING)\r\n\r\nYou will be able to log-in now but you will be asked "
          "to set the site/station again when you next login until these settings are made in the registry.",
          site, station));
    tr_glob.trSite = static_cast<uint8_t>(site);
    tr_glob.trStation = station;
    saved_ = true;
    BREAKEXIT = 1;
  }

  Window window_;
  std::string stationText_, siteText_, explainText_;
  int station_ = 0, site_ = 0, save_ = 0, close_ = 0, help_ = 0;
  int32_t ticks_ = 0;
  bool saved_ = false;
};

// ---- "Verify Station Name"
enum class StationAnswer { Ok, ChangeName, NotOk };

StationAnswer verifyStationName() {
  Window window("Verify Station Name");
  window.helpKeyword = "~trVerifySiteStation";
  window.add(ControlKind::String, "?Text1",
             "This appears to be the first time you have logged onto this station since you");
  window.add(ControlKind::String, "?Text2",
             "installed, or upgraded, Corvane. It is important that the station name is");
  window.add(ControlKind::String, "?Text3",
             "unique to this station for this site. If the name is not unique, Corvane will");
  window.add(ControlKind::String, "?Text4", "get confused about who is logged in, which may cause confusing error");
  window.add(ControlKind::String, "?Text5", "messages to be shown to you on subsequent log-ins.");
  const int group = window.add(ControlKind::Group, "?StationGroup", "Station Name");
  std::string station(tr_glob.trStation.clipped());
  window.bind(ControlKind::String, "?Station", station, {}, group);
  window.control("?Station").picture = "@s32";
  window.control("?Station").text = station;
  window.add(ControlKind::String, "?Text6", "Press OK ONLY if this station name is correct and you want to proceed.");
  window.add(ControlKind::String, "?Text7", "Press Change Name if you want to change the name of this station.");
  window.add(ControlKind::String, "?Text8", "Press Not OK if you need to get advice from your supervisor.");
  struct ButtonAnswer {
    int control;
    StationAnswer answer;
  };
  const ButtonAnswer buttons[] = {
      {window.add(ControlKind::Button, "?OK", "&OK"), StationAnswer::Ok},
      {window.add(ControlKind::Button, "?ChangeName", "&Change Name"), StationAnswer::ChangeName},
      {window.add(ControlKind::Button, "?NotOK", "&Not OK"), StationAnswer::NotOk},
  };
  window.control(buttons[0].control).tooltip = "Press this ONLY is the station name is correct";
  window.control(buttons[1].control).tooltip = "Press this if you want to change the station name";
  window.control(buttons[2].control).tooltip = "Press this if you are unsure what to do";
  const int order[] = {buttons[0].control, buttons[1].control, buttons[2].control};
  gxArrowKeys(window, order);
  window.setTimer(kSecondTicks);

  StationAnswer answer = StationAnswer::Ok;
  int32_t ticks = 0;
  const GxOwnLoop running(window);
  window.select(buttons[0].control);
  while (window.accept()) {
    if (!ZTTHREADACCEPT()) continue;
    const Event& event = window.event();
    if (event.code == event::kTimer) {
      if (++ticks > as_glob.asRespondTicks) window.breakLoop();
    } else if (gxStepFocus(window, order, event)) {
    } else if (event.code == event::kAccepted) {
      for (const ButtonAnswer& button : buttons)
        if (button.control == event.control) {
          answer = button.answer;
          window.breakLoop();
        }
    }
  }
  return answer;
}

// Opens a table for this thread unless it is open here already; closes only
// what it opened.
class OpenHere {
 public:
  explicit OpenHere(int16_t file) : file_(file) {
    ZFOPENTHIS(file, 0x42);
    code_ = errorCode();
    opened_ = code_ == 0;
    if (code_ == kFileAlreadyOpen) code_ = 0;
    if (code_ != 0) GXDISPLAYERROR(file, "Open", code_);
  }
  ~OpenHere() {
    if (opened_) ZFCLOSETHIS(file_);
  }
  OpenHere(const OpenHere&) = delete;
  OpenHere& operator=(const OpenHere&) = delete;
  int32_t code() const { return code_; }

 private:
  int16_t file_;
  int32_t code_ = 0;
  bool opened_ = false;
};

// Looks this station up in trw by site and name: 0 found (its record in the buffer).
int32_t findStation(uint8_t site, std::string_view station) {
  zfClearRecordThis(kTrwFile, 0);
  trw::Record& record = trLayer(kTrwFile).record<trw::Record>();
  record.Site = site;
  record.Station = station;
  ZFGETTHIS(kTrwFile, trw::SiteStationKey);
  return errorCode();
}

// Adds this station's record in a small transaction of its own; 0 or the code.
int32_t addStation() {
  TRPREPARE("Add station");
  TRINCLUDE(kTrwFile, 2);
  TRBEGIN(0);
  if (TRABORTED() == 0) {
    zfClearRecordThis(kTrwFile, 0);
    trw::Record& record = trLayer(kTrwFile).record<trw::Record>();
    record.RecNo = LSNEXTRECNO(kTrwFile);
    record.Site = tr_glob.trSite;
    record.Station = tr_glob.trStation.view();
    record.Name = tr_glob.trStation.view();
    ZFADDTHIS(kTrwFile);
    TRCHECK(kTrwFile, "trVerifySiteStation: Add(trw)");
    if (TRABORTED() == 0) TREVENT(kTrwFile, record.RecNo, kEventInsert);
  }
  const int32_t recNo = trLayer(kTrwFile).record<trw::Record>().RecNo;
  const int32_t code = TREND(0, 0);
  if (code == 0) tr_glob.trStationRecNo = recNo;
  return code;
}

}  // namespace

uint8_t TRSITE() { return tr_glob.trSite; }
std::string TRSTATION() { return std::string(tr_glob.trStation.clipped()); }
void trSetSite(uint8_t site) { tr_glob.trSite = site; }

void trReadIdentity() {
  tr_glob.trSite = kSiteNotSet;
  tr_glob.trStation = kDontKnow;
  const int64_t site = siteOf(GXGETREG(kHkeyLocalMachine, kSitePath, "255"));
  tr_glob.trSite = site >= 0 && site <= kSiteNotSet ? static_cast<uint8_t>(site) : kSiteNotSet;
  tr_glob.trStation = utf8Cut(GXGETREG(kHkeyLocalMachine, kStationPath, kDontKnow), kStationSize);
}

bool trEstablishIdentity() {
  const int64_t fixed = siteOf(GXGETINI("DataSet", "Site", "255", ZFGETGLOBALINI(0)));
  if (fixed >= 0 && fixed < kSiteNotSet) tr_glob.trSite = static_cast<uint8_t>(fixed);
  if ((tr_glob.trSite == kSiteNotSet || unknownStation(tr_glob.trStation.view())) && !TRSETSITESTATION())
    return false;
  return trVerifySiteStation();
}

bool TRMAININIT() {
  if (tr_glob.trSiteRecNo != 0 && tr_glob.trStationRecNo != 0) return true;
  return trEstablishIdentity();
}

bool TRSETSITESTATION() {
  SetSiteStationWindow handler;
  handler.START();
  handler.STOP();
  return handler.saved();
}

bool trVerifySiteStation() {
  for (;;) {
    const bool bootable = ZBISBOOTABLE();
    bool goOn = true;
    {
      OpenHere sites(kTrsFile);
      if (sites.code() != 0) return false;
      zfClearRecordThis(kTrsFile, 0);
      trLayer(kTrsFile).record<trs::Record>().Site = tr_glob.trSite;
      ZFGETTHIS(kTrsFile, trs::SiteKey);
      if (const int32_t code = errorCode(); code == 0) {
        tr_glob.trSiteRecNo = trLayer(kTrsFile).record<trs::Record>().RecNo;
      } else if (tr_glob.trSite == kBootSite && bootable) {
        tr_glob.trSiteRecNo = 0;
      } else {
        GXDISPLAYERROR(kTrsFile, fmt::format("trVerifySiteStation: GET for site {}", tr_glob.trSite), code);
        goOn = false;
      }
    }
    const std::string_view station = clip(tr_glob.trStation.view());
    if (goOn && (unknownStation(station) || (equalsFolded(station, kBootStation) && !bootable))) goOn = false;
    if (goOn) {
      OpenHere stations(kTrwFile);
      if (stations.code() != 0) return false;
      if (findStation(tr_glob.trSite, station) == 0) {
        tr_glob.trStationRecNo = trLayer(kTrwFile).record<trw::Record>().RecNo;
        return true;
      }
      switch (verifyStationName()) {
        case StationAnswer::Ok: return addStation() == 0;
        case StationAnswer::NotOk: return false;
        case StationAnswer::ChangeName: break;
      }
    }
    if (!TRSETSITESTATION()) return false;
  }
}

int32_t trDeleteStation(int32_t recNo) {
  OpenHere stations(kTrwFile);
  if (stations.code() != 0) return stations.code();
  trw::Record& record = trLayer(kTrwFile).record<trw::Record>();
  if (recNo == 0) recNo = record.RecNo;
  zfClearRecordThis(kTrwFile, 0);
  record.RecNo = recNo;
  ZFGETTHIS(kTrwFile, trw::RecNoKey);
  if (const int32_t code = errorCode(); code != 0) return GXDISPLAYERROR(kTrwFile, "trDeleteStation: zfLoad", code);
  const uint8_t site = record.Site;
  const std::string station(record.Station.clipped());
  if (!GXCONFIRM(fmt::format("You have asked to remove a station record. If the station actually exists on your "
                             "network, the next time it is used you will be asked to confirm its name and the "
                             "station record will be re-created. Any station specific defaults will be lost.\n\n"
                             "Are you sure you want to delete station [{}] on site [{}]?",
                             station, site),
                 "Delete Station Record"))
    return kErrorUserInterrupt;
  if (!GXMONITORSTART("Delete station", 0, 0)) return kErrorUnspecified;
  TRPREPARE("Delete station");
  TRINCLUDE(kTrwFile, 2);
  TRINCLUDE(kRegistryFile);
  TRBEGIN(0);
  if (TRABORTED() == 0 && findStation(site, station) == 0) {
    const int32_t found = record.RecNo;
    zfDeleteThis(kTrwFile);
    TRCHECK(kTrwFile, "trDeleteStation: zfDelete(trw)");
    if (TRABORTED() == 0) {
      TREVENT(kTrwFile, found, kEventDelete);
      ZFCLEARREGISTRY(site, station);
    }
  } else {
    TRCHECK(kTrwFile, "trDeleteStation: Get(trw)");
  }
  const int32_t code = TREND(0, 0);
  GXMONITORSTOP();
  return code;
}

}  // namespace corvane
