// The tr module's object in the module list: the owner of the transaction
// system's eight tables, its start (identity, clock check, lock recovery), its
// runnable procedures, the boot records of a new data set and the start-up purge.
#include "modules/tr/glob.h"
#include "modules/zx/glob.h"

#include <fmt/format.h>

#include "modules/as/as.h"
#include "modules/common/modules.h"
#include "modules/gx/gx.h"
#include "modules/tr/tables.h"
#include "modules/tr/tr.h"
#include "modules/vd/defaults/defaults.h"
#include "modules/zb/zb.h"
#include "modules/zf/zf.h"
#include "modules/zx/zx.h"
#include "runtime/core/calendar.h"
#include "runtime/core/last_error.h"

namespace corvane {

constinit TrGlob tr_glob;

namespace {

constexpr int32_t kImageSize = 16384;  // tro:Image
constexpr uint8_t kTrainingSite = 20;

void noWindowYet(std::span<std::string>) {}

const RunEntry kRunTable[] = {
    {"trReceiveLog", "MENU", "Get Changes", 'P', "Merge with changes from another site", {},
     [](std::span<std::string>) { trReceiveLog(); }},
    {"trSendLog", "MENU", "Put Changes", 'P', "Put the file changes to a log file ready for transfer", {},
     [](std::span<std::string>) { trSendLog(); }},
    {"trdView", "MENU", "View Duplicates", 'P', "View/Resolve duplicate records found during merging", {}, noWindowYet},
    {"treView", "MENU", "File Events", 'P', "View the transaction event log", {}, noWindowYet},
    {"troView", "MENU", "Transaction Log", 'P', "View the last incoming or outgoing transaction log", {}, noWindowYet},
    {"trsView", "MENU", "Sites", 'P', "View/Modify the transaction sites", {}, noWindowYet},
    {"trtView", "MENU", "Transfer Dates", 'P', "View/modify the transaction transfer dates", {}, noWindowYet},
    {"trwView", "MENU", "Workstations", 'P', "View attached workstations", {}, noWindowYet},
    {"trxView", "MENU", "Facility Locks", 'P', "View the state of the facility locks", {}, noWindowYet},
    {"trEditSiteName", "WIND", "Select Site", 'W', "Edit a zvSiteName", {}, nullptr},
    {"trEditSiteNo", "WIND", "Select Site", 'W', "Edit a site number", {}, nullptr},
    {"trEditStation", "WIND", "Select Station", 'W', "Edit a zvStation", {}, nullptr},
    {"trsView:Up", "WIND", "Transaction Site", 'W', "Update TRS - transaction sites", {}, nullptr},
    {"trtView:Up", "WIND", "Update Transfer Dates", 'W', "Update TRT - transfer dates", {}, nullptr},
    {"trwView:Up", "WIND", "Update Workstation", 'W', "Update TRW - workstations", {}, nullptr},
};

// At start-up: purge events past trEventKeepDays (after a change log when
// trEventAutoPut), else put a change log once the oldest event is
// trEventSaveDays old.
void trAutoPurge() {
  if (ZFOPEN(kTreFile) != 0) return;
  const tre::Record& event = trLayer(kTreFile).record<tre::Record>();
  zfClearRecordThis(kTreFile, 0);
  zfClearKeyLowThis(kTreFile, tre::ClockKey, 0);
  zfSetKeyThis(kTreFile, tre::ClockKey);
  ZFNEXTTHIS(kTreFile);
  const int32_t code = errorCode();
  const int32_t oldest = event.Date;
  ZFCLOSE(kTreFile);
  if (code == kNoMoreRecords) return;
  if (code != 0) {
    GXDISPLAYERROR(kTreFile, "trAutoPurge: Next()", code);
    return;
  }
  const int32_t keepFrom = today() - tr_glob.trEventKeepDays;
  if (oldest < keepFrom) trPurgeEvents(keepFrom, 0, tr_glob.trEventAutoPut);
  else if (today() - oldest >= tr_glob.trEventSaveDays) trSaveEvents(0, 0);
}

// The boot's status line, on its monitor when the boot runs under one.
void bootStatus(std::string_view text) {
  if (GXMONITORACTIVE(false)) GXMONITORSTEP(text, 0);
}

// Adds site Site to trs as a boot record; its record number, 0 on failure.
int32_t addSite(uint8_t site, std::string_view name, std::string_view description) {
  trs::Record& trs = trLayer(kTrsFile).record<trs::Record>();
  zfClearRecordThis(kTrsFile, 0);
  trs.Site = site;
  trs.Name = name;
  trPutPart(kTrsFile, "DescripS", description);
  if (ZFADD(kTrsFile, 0) != 0) return 0;
  return trs.RecNo;
}

}  // namespace

// The training site's own settings (owned by its trs record): a wallpaper
// that tells the data set apart, its backups and logs beside its registry, and
// a company name that no one takes for the real one. Settings it already has
// stay as they are.
void trInitTrainingSite(int32_t recNo) {
  const auto make = [recNo](std::string_view name, auto value) {
    VDMAKEDEFAULT(kTrsFile, recNo, name, value, std::nullopt, 1);
  };
  make("zxFrameWallpaper", std::string("configs\\training.bmp"));
  make("zxFrameWallpaperTiled", int32_t{1});
  make("zxFrameWallpaperCentred", int32_t{0});
  make("zfBackupPath", std::string("%registry%\\backup\\"));
  make("olAllowPaperEdit", int32_t{0});
  make("olSelfName", std::string("Training Company - DO NOT USE"));
  make("olSignatureGraphic", std::string(" "));
  make("trLogPath", std::string("%registry%\\log\\"));
}

namespace {

class TrModule : public TableOwner {
 public:
  TrModule() : TableOwner("tr", trLayers(), kRunTable) {}

  bool PREINIT() override {
    tr_glob.trSite = 255;
    tr_glob.trStation = "DontKnow";
    if (zx_glob.ZXSHUTTINGDOWN != 0) return true;
    trReadIdentity();
    tr_glob.trLogoutTime = 1;
    tr_glob.trFlushInterval = 1000;
    return true;
  }

  void POSTINIT() override {
    if (zx_glob.ZXSHUTTINGDOWN != 0 || zx_glob.ZXFASTSTART != 0) return;
    if (ASSOLELOGIN(0)) trAutoPurge();  // no shop-floor data-collection sessions exist yet
    trClearLocks(1);
  }

  void DEFAULTCHANGED(int16_t /*settingNo*/) override {
    if (tr_glob.trLogoutTime <= 0) tr_glob.trLogoutTime = 1;
  }

  // A new data set: every record a change log carries must fit a record
  // image; then the sites 0 to 20.
  void PREBOOT() override {
    bootStatus("Checking TRO record image buffer size...");
    for (int16_t file = 1; file <= kLastLoggedFile; ++file) {
      if (!trIsLoggedFile(file) || ZFRECORDSIZE(file) <= kImageSize) continue;
      GXDISPLAYERROR(0, fmt::format("TRO image buffer is too small! {} requires {} bytes.", ZFLABEL(file), ZFRECORDSIZE(file)),
                     kErrorInternal);
      zfFatalError("TRO image buffer is too small!");
      return;
    }
    bootStatus("Creating site records...");
    if (ZFOPEN(kTrsFile) != 0) return;
    addSite(0, "Head Office", "Used for the main data set");
    for (uint8_t site = 1; site < kTrainingSite; ++site) addSite(site, fmt::format("Site:{}", site), {});
    trainingRecNo_ = addSite(kTrainingSite, "Training", "Used for the training data set");
    ZFCLOSE(kTrsFile);
  }

  void POSTBOOT() override {
    if (trainingRecNo_ != 0) trInitTrainingSite(trainingRecNo_);
    trainingRecNo_ = 0;
  }

  void UPGRADE(uint8_t opCode, int16_t /*fileNo*/, uint8_t& flag) override {
    constexpr uint8_t kEmptyEvents = 6;
    if (opCode == kEmptyEvents && TREMPTYEVENTS() != 0) flag = 1;
  }

  // A merged site whose name is in use here takes the sending site's letter as
  // the name's last character; no other tr table alters a record.
  bool TRMAKEUNIQUE(int16_t file, uint8_t site) override {
    if (file != kTrsFile) return false;
    trs::Record& trs = trLayer(kTrsFile).record<trs::Record>();
    const int32_t own = trs.RecNo;
    if (zfPushState(kTrsFile, 0) != 0) return false;
    ZFGETTHIS(kTrsFile, trs::NameKey);
    const int32_t found = errorCode() == 0 ? static_cast<int32_t>(trLayer(kTrsFile).record<trs::Record>().RecNo) : 0;
    zfPopState(kTrsFile, 0);
    setErrorCode(0);
    if (found == 0 || found == own) return false;
    std::string name(trs.Name.view());
    name.resize(32, ' ');
    name[31] = static_cast<char>(65 + site);
    trs.Name = name;
    return true;
  }

 private:
  int32_t trainingRecNo_ = 0;  // the Training site's record, known during a boot
};

}  // namespace

Module& trModule() {
  static TrModule module;
  return module;
}

}  // namespace corvane
