// The start-up check of the data files: failed recoveries undone, recovery
// marks gathered, the recovery station working the data set's list off while
// it holds the data set alone, the check of files this station was working on
// when it stopped, full read or read/write checks on request, and otherwise
// the check that every data file can be located.
#include <fmt/format.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "modules/as/glob.h"
#include "modules/gx/data/words.h"
#include "modules/gx/data_services/context_files.h"
#include "modules/gx/gx.h"
#include "modules/gx/ui_services/monitor.h"
#include "modules/tr/tr.h"
#include "modules/tr/transactions.h"
#include "modules/zf/glob.h"
#include "modules/zf/table_layer.h"
#include "modules/zf/zf.h"
#include "modules/zx/glob.h"
#include "modules/zx/zx.h"
#include "runtime/core/command_line.h"
#include "runtime/core/error_codes.h"
#include "runtime/core/text.h"
#include "runtime/store/store.h"

namespace corvane {

namespace {

constexpr int16_t kEventLogFile = 110;  // the transaction event log
constexpr std::string_view kTitle = "zf:File System - ";
constexpr std::string_view kCrLf = "\r\n";

struct MainInitState {
  bool done = false;
  bool fixApplied = false;
  ZfRecoveryOptionWindow optionWindow;
  ZfRestoreFilesWindow restoreWindow;
};
MainInitState& mainInit() {
  static MainInitState state;
  return state;
}

int32_t respondTicks() { return as_glob.asRespondTicks; }
std::string upperLabel(int16_t file) { return upper(ZFLABEL(file)); }
bool isUsable(int16_t file) { return file != kHeaderFile && zfTableInfo(file) != nullptr; }

// What the handling of a check error says next.
enum class Next { Done, GoOn, Fail };

// The data set held alone through its maintenance lock, for the recovery
// station's work; released when the holder ends.
class DataSetHold {
 public:
  DataSetHold() = default;
  DataSetHold(const DataSetHold&) = delete;
  DataSetHold& operator=(const DataSetHold&) = delete;
  ~DataSetHold() { release(); }

  // 0, 5 while another connection uses the data set, or the store's code.
  int32_t take() {
    if (dataSet_) return 0;
    std::shared_ptr<DataSet> dataSet;
    ThreadStore* store = nullptr;
    if (const int32_t code = zfStoreOfName(zfRegistryName(kRegistryFile, 0, 1), false, dataSet, store); code != 0)
      return code;
    if (const int32_t code = store->connection().beginMaintenance(); code != 0) return code;
    dataSet_ = std::move(dataSet);
    return 0;
  }
  void release() {
    if (!dataSet_) return;
    // Looked up again: the thread may have left the data set meanwhile, which
    // ended its connection and the lock with it.
    ThreadStore* store = nullptr;
    if (threadStore(dataSet_, store) == 0) store->connection().endMaintenance();
    dataSet_.reset();
  }

 private:
  std::shared_ptr<DataSet> dataSet_;
};

// One run of the start-up check.
class StartCheck {
 public:
  explicit StartCheck(int32_t* result) : result_(result) {}
  StartCheck(const StartCheck&) = delete;
  StartCheck& operator=(const StartCheck&) = delete;
  ~StartCheck() {
    while (monitors_-- > 0) GXMONITORSTOP();
  }

  bool run();

 private:
  bool startMonitor(std::string_view title) {
    if (!GXMONITORSTART(title)) return false;
    ++monitors_;
    return true;
  }
  void stopMonitor() {
    if (monitors_ == 0) return;
    GXMONITORSTOP();
    --monitors_;
  }
  // A step on the monitor while one runs, else on the splash.
  void progress(std::string_view text) {
    if (monitors_ > 0) {
      GXMONITORSTEP(text);
    } else {
      ZXUPDATESPLASH(std::string(kTitle) + "Pre-init " + std::string(text));
    }
  }
  void clearFlags() { flags_.fill(0); }
  bool anyFlagged() const {
    for (int16_t file = 1; file <= kLastTable; ++file)
      if (flags_[file]) return true;
    return false;
  }

  bool restoreFailedRecoveries();
  void propagateLocalRecovering();
  void applyFix();
  void findRecoveryStation();
  bool refusedWhileRecovering();
  bool buildRecoveryList();
  bool workOffRecoveryList();
  bool recoverTable(int16_t file);
  bool recoveryOption(int16_t file, uint8_t option);
  bool verifyFully(int16_t file);
  bool checkVerifyList();
  bool quickVerify(int16_t file);
  bool fullRecoveryRequired();
  bool fullCheck();
  bool locateCheck();
  bool locate(int16_t file);
  Next checkError(int32_t error, int16_t file, bool inRecovery);
  void handBack(int32_t code) {
    if (result_ == nullptr) return;
    *result_ = code;
    mainInit().done = false;
  }
  void markRecovered(int16_t file) {
    zfMarkRecovered(file);
    ZFRECOVERCLEAR(file, 1, 1);
  }

  int32_t* result_;
  int monitors_ = 0;
  std::array<uint8_t, kLastTable + 1> flags_{};
  std::string station_;
  bool recoveryStation_ = false;
  uint8_t option_ = 0;
  uint8_t optionForAll_ = 0;
  DataSetHold hold_;
};

std::string registryAdvice() {
  return "\n\nYou should either restore a backup or use the TPSFIX option.\n\n"
         "The file registry contains the location of your databases from each of your workstations. This does not "
         "change very often so its best to restore a backup. Corvane copies this file to your backup folder every day "
         "with a file name of the form corvaneZFR.### where ### is a sequence number. Just find the newest one of these "
         "(the one with the newest create date) and copy it to your Corvane data folder renaming it to corvanezfr.TPS.";
}

bool StartCheck::run() {
  if (const int16_t stuck = ZFCLOSETIGHTALL(1); stuck != 0) {
    GXDISPLAYERROR(stuck, "zfMainInit: Cannot close files!", kFileAlreadyOpen);
    return false;
  }
  // No data set chosen yet: there is nothing to check until its window chooses one.
  if (!zfRegistryChosen()) return true;
  findRecoveryStation();
  if (refusedWhileRecovering()) return false;
  if (!restoreFailedRecoveries()) return false;
  propagateLocalRecovering();
  applyFix();
  if (!buildRecoveryList()) return false;
  if (!workOffRecoveryList()) return false;
  if (!checkVerifyList()) return false;
  if (!commandSwitch("/WriteCheck").empty() || !commandSwitch("/ReadCheck").empty()) return fullCheck();
  if (!zx_glob.ZXFASTSTART) return locateCheck();
  return true;
}

void StartCheck::findRecoveryStation() {
  station_ = clip(GXGETINI("Recover", "Station", "", zfRecoveryContextFile(1)));
  recoveryStation_ = !station_.empty() && equalsFolded(station_, TRSTATION()) && commandSwitch("/Agent").empty() &&
                     commandSwitch("/SFDC").empty();
}

// While the recovery station holds the data set nobody else connects: such a
// station is told who is recovering.
bool StartCheck::refusedWhileRecovering() {
  std::shared_ptr<DataSet> dataSet;
  ThreadStore* store = nullptr;
  if (zfStoreOfName(zfRegistryName(kRegistryFile, 0, 1), false, dataSet, store) != kAccessDenied) return false;
  recoveryStation_ = false;
  return !recoverTable(kRegistryFile);
}

// A saved copy whose recovery did not finish is put back, but only by the
// recovery station while it holds the data set: elsewhere the recovery may be
// under way, and the table only goes to the list for the recovery station.
bool StartCheck::restoreFailedRecoveries() {
  ZXUPDATESPLASH(std::string(kTitle) + "restoring failed recovery attempts");
  for (int16_t file = 1; file <= kLastTable; ++file) {
    if (file == kHeaderFile || !zfIsRecovering(file, 1)) continue;
    if (recoveryStation_) {
      if (const int32_t code = hold_.take(); code != 0) {
        GXMESSAGE("The files cannot be recovered while other stations are connected to the data set. Everybody "
                  "must log out of Corvane before the recovery station [" +
                      upper(station_) + "] can do its work.",
                  "Recover potentially damaged data", 10 * respondTicks());
        return false;
      }
      if (zfRestoreFile(file) != 0) return false;
      ZFRECOVERSET(file, 0, 1);
      zfClearRecovering(file, 1);
    } else {
      ZFRECOVERSET(file, 0, 1);
    }
  }
  return true;
}

void StartCheck::propagateLocalRecovering() {
  ZXUPDATESPLASH(std::string(kTitle) + "propagating local recovery list");
  for (int16_t file = 1; file <= kLastTable; ++file) {
    if (file == kHeaderFile || !zfIsRecovering(file, 0)) continue;
    ZFRECOVERSET(file, 0, 1);
    ZFRECOVERCLEAR(file, 0, 1);
    zfClearRecovering(file, 0);
  }
}

void StartCheck::applyFix() {
  MainInitState& state = mainInit();
  if (state.fixApplied) return;
  state.fixApplied = true;
  const std::string fix = commandSwitch("fix=");
  if (trim(fix).empty()) return;
  if (equalsFolded(trim(fix), "ALL")) {
    ZXUPDATESPLASH(std::string(kTitle) + "adding fix=all files to recovery list");
    for (int16_t file = 1; file <= kLastTable; ++file) ZFRECOVERSET(file, 0, 1);
    return;
  }
  ZXUPDATESPLASH(std::string(kTitle) + "adding fix=??? files to recovery list");
  for (int16_t word = 1; word <= kLastTable; ++word) {
    const int16_t file = ZFNUMBER(trim(GXWORDOF(fix, word, ",")));
    if (file == 0) break;
    ZFRECOVERSET(file, 0, 1);
  }
}

bool StartCheck::buildRecoveryList() {
  ZXUPDATESPLASH(std::string(kTitle) + "building recovery list");
  clearFlags();
  for (int16_t file = 1; file <= kLastTable; ++file)
    if (file != kHeaderFile && ZFRECOVERNEEDED(file, 1)) flags_[file] = 1;
  if (!anyFlagged()) return true;
  for (int16_t file = 1; file <= kLastTable; ++file) {
    if (file == kHeaderFile || !ZFRECOVERNEEDED(file, 0)) continue;
    flags_[file] = 1;
    ZFRECOVERSET(file, 0, 1);
    ZFRECOVERCLEAR(file, 0, 0);
  }
  return true;
}

bool StartCheck::workOffRecoveryList() {
  ZXUPDATESPLASH(std::string(kTitle) + "checking recovery list");
  if (!startMonitor("Recovering files")) return false;
  if (anyFlagged() && recoveryStation_ && hold_.take() != 0) {
    GXMESSAGE("The files cannot be recovered while other stations are connected to the data set. Everybody must "
              "log out of Corvane before the recovery station [" +
                  upper(station_) + "] can do its work.",
              "Recover potentially damaged data", 10 * respondTicks());
    return false;
  }
  while (anyFlagged()) {
    std::vector<int16_t> order{kRegistryFile, kEventLogFile};
    for (int16_t file = 1; file <= kLastTable; ++file)
      if (file != kRegistryFile && file != kEventLogFile && file != kHeaderFile) order.push_back(file);
    for (const int16_t file : order)
      if (flags_[file] && !recoverTable(file)) return false;
    flags_[kHeaderFile] = 0;
  }
  ZFRECOVERCLEAR(0, 1, 0);
  stopMonitor();
  hold_.release();
  return true;
}

bool StartCheck::recoverTable(int16_t file) {
  const std::string label = upperLabel(file);
  if (!recoveryStation_) {
    std::string text = "The previous verification, or open, of file " + label +
                       " failed. This may mean the data in the file has been damaged. The file must be examined for "
                       "damage and repaired before you use Corvane again.\n\n";
    if (!station_.empty()) {
      text += "The station  [" + upper(station_) +
              "]  is nominated to do this.\n\nYou should start, or re-start, Corvane on that station now. You will "
              "not be able to log-in here until you have done so.";
    } else {
      text +=
          "No station has been nominated as the recovery station. The recovery operation can be very long so it "
          "should be done from your 'server'. You should re-start Corvane on your server and nominate it as the "
          "recovery station. You can do this by clicking on the splash panel that is shown immediately after you "
          "start Corvane. Select the '/recover' tab and then check 'Add this option' and then resume.\n\nYou will "
          "not be able to start Corvane until you have nominated a station and performed the recovery action.";
    }
    GXMESSAGE(text, "Recover potentially damaged data [" + label + "]", 10 * respondTicks());
    return false;
  }
  if (!optionForAll_) {
    std::string list = label;
    for (int16_t other = 1; other <= kLastTable; ++other)
      if (flags_[other] && other != file) list += ", " + ZFLABEL(other);
    option_ = 7;
    optionForAll_ = 0;
    zfSelectRecoveryOption(file, option_, optionForAll_, list);
  }
  const uint8_t option = option_;
  if ((option == 1 || option == 2 || option == 3 || option == 5) && ZFEXISTS(file, std::nullopt, 1, 1) == 2) {
    markRecovered(file);
    flags_[file] = 0;
    return true;
  }
  return recoveryOption(file, option);
}

bool StartCheck::recoveryOption(int16_t file, uint8_t option) {
  const std::string label = upperLabel(file);
  const int32_t ticks = 10 * respondTicks();
  if (option >= 1 && option <= 6) flags_[file] = 0;
  switch (option) {
    case 1: {
      if (ZFREPAIRFILE(file, 1, 1, 0) != 0) return false;
      if (ZFEXISTS(file) == 3) return verifyFully(file);
      ZFRECOVERCLEAR(file, 1, 1);
      return true;
    }
    case 2:
      if (file == kRegistryFile) {
        GXMESSAGE("The Corvane file registry (ZFR) cannot be repaired by re-creating it record by record." +
                      registryAdvice(),
                  "Cannot re-create ZFR", ticks);
        return true;
      }
      if (ZFRECREATEFILE(file) != 0) return false;
      ZFRECOVERCLEAR(file, 1, 1);
      return true;
    case 3: return verifyFully(file);
    case 4:
      progress("Resetting recover needed for " + ZFLABEL(file));
      markRecovered(file);
      return true;
    case 5:
      optionForAll_ = 0;
      if (file == kRegistryFile) {
        GXMESSAGE("The Corvane file registry (ZFR) cannot be deleted." + registryAdvice(), "Cannot delete ZFR", ticks);
        return true;
      }
      if (zfRemoveFile(file) != 0) return false;
      ZFRECOVERCLEAR(file, 1, 1);
      return true;
    case 6: {
      std::vector<RESTOREQ> queue;
      zfSelectRestoreFiles(file, optionForAll_, std::span<const uint8_t>(flags_).subspan(1), queue);
      for (const RESTOREQ& entry : queue) {
        if (trim(entry.FILENAME).empty()) continue;
        if (entry.FILEID > 0 && entry.FILEID <= kLastTable) flags_[entry.FILEID] = 0;
        if (zfRestoreFromBackup(entry.FILEID, 0, 0, 0, entry.FILENAME, 1) != 0) return false;
        ZFRECOVERCLEAR(entry.FILEID, 1, 1);
      }
      return true;
    }
    case 7: return false;
    case 8: {
      const std::string local = zx_glob.ZXINIFILENAME;
      const std::string data = GXGETINI("Corvane", "Data", "", local);
      if (data.empty()) {
        GXMESSAGE("The \"[Corvane] Data=\" line is missing from " + local + "\nCannot change data set");
      } else {
        GXPUTINI("Corvane", "Registry", data, local);
        zx_glob.ZXRESTART = 1;
      }
      return false;
    }
    default:
      GXMESSAGE("Unrecognised recover option! [" + std::to_string(option) + "]");
      return false;
  }
}

// Option 3: every record read and written back, then recorded as recovered.
bool StartCheck::verifyFully(int16_t file) {
  progress("(full read/write checking: " + upperLabel(file) + ")");
  const int32_t error = ZFVERIFYFILE(file, std::nullopt, 0, 1, 0, 1);
  if (checkError(error, file, true) == Next::Fail) return false;
  markRecovered(file);
  return true;
}

bool StartCheck::checkVerifyList() {
  ZXUPDATESPLASH(std::string(kTitle) + "checking verify list");
  clearFlags();
  std::string labels;
  for (int16_t file = 1; file <= kLastTable; ++file) {
    if (file == kHeaderFile || !ZFRECOVERNEEDED(file, 0)) continue;
    flags_[file] = 1;
    labels += ", " + upperLabel(file);
  }
  if (labels.empty()) return true;
  labels.replace(0, 2, "  ");
  const std::string text = fmt::format(
      "This station appears to have crashed while it was performing an operation on the following files:{0}{0}{1}{0}{0}"
      "Before continuing it is recommended that these files are checked for possible damage. You can do a quick "
      "verify now (recommended) or you can elect to do a more rigorous check. The rigorous check must be done from "
      "the recovery station [{2}] and requires that everybody is logged out of Corvane.{0}{0}"
      "Press YES to do quick verify now{0}Press NO to do a rigorous check on {2}{0}Press CANCEL to do nothing and stop",
      kCrLf, labels, station_);
  switch (GXCONFIRMCANCEL(text, "Verify files", 10 * respondTicks())) {
    case 1: {
      if (!startMonitor("Verifying files")) return false;
      if (!quickVerify(kRegistryFile) || !quickVerify(kEventLogFile)) return false;
      for (int16_t file = 1; file <= kLastTable; ++file) {
        if (!flags_[file] || file == kHeaderFile || file == kRegistryFile || file == kEventLogFile) continue;
        if (!quickVerify(file)) return false;
      }
      stopMonitor();
      return true;
    }
    case 2: {
      const std::string confirm = fmt::format(
          "You have elected to perform a rigorous recovery on:{0}. This list will be marked as requiring a full "
          "recover and this session will shut-down. Corvane should then be re-started on the recovery station [{1}] "
          "to actually perform the recovery. All other stations will be asked to log-out now.{2}{2}"
          "Press YES to initiate the full recover{2}Press NO to not do it and stop",
          labels, station_, kCrLf);
      if (GXCONFIRM(confirm, "", 0)) fullRecoveryRequired();
      return false;
    }
    default: return false;
  }
}

bool StartCheck::quickVerify(int16_t file) {
  if (!isUsable(file)) {
    ZFRECOVERCLEAR(file, 0, 1);  // no table of that number in this system: nothing to verify
    return true;
  }
  progress("(read/write checking: " + upperLabel(file) + ")");
  const int32_t error = ZFVERIFYFILE(file, std::nullopt, 0, 0, result_ != nullptr ? 1 : 0, 0);
  if (error == 0) return true;
  if (error == kAccessDenied) {
    if (result_ != nullptr) GXDISPLAYERROR(file, "zfMainInit: Cannot verify file (assume its OK)", kAccessDenied);
    if (file != kRegistryFile) return true;
    GXDISPLAYERROR(file, "zfMainInit: Cannot verify any files because access is denied to the Corvane registry",
                   kAccessDenied);
  }
  GXMESSAGE("The verification of the " + upperLabel(file) +
                " file has failed. ALL the suspect files noted earlier will now be tagged as requiring the full "
                "recovery procedure. This session will shut-down. You'll need to re-start Corvane on the recovery "
                "station [" +
                station_ + "] to perform the full recovery.",
            "Full Recover Required", respondTicks());
  return fullRecoveryRequired();
}

bool StartCheck::fullRecoveryRequired() {
  for (int16_t file = 1; file <= kLastTable; ++file) {
    if (!flags_[file] || file == kHeaderFile) continue;
    ZFRECOVERSET(file, 0, 1);
    ZFRECOVERCLEAR(file, 0, 0);
  }
  return false;
}

// Every table read (and with "/WriteCheck" written) once; an error that the
// user lets mend starts the check again where it occurred.
bool StartCheck::fullCheck() {
  const bool writing = !commandSwitch("/WriteCheck").empty();
  const std::string_view kind = writing ? "(read/write checking: " : "(quick read checking: ";
  int16_t from = 1;
  for (;;) {
    if (const int16_t stuck = ZFCLOSETIGHTALL(1); stuck != 0) {
      GXDISPLAYERROR(stuck, "zfMainInit: Cannot close files!", kFileAlreadyOpen);
      return false;
    }
    TRFASTTRANSACTIONS(1000);
    int32_t error = 0;
    int16_t at = 0;
    auto check = [&](int16_t file) {
      progress(std::string(kind) + upperLabel(file) + ")");
      const int32_t code = ZFVERIFYFILE(file, std::nullopt, writing ? 0 : 1, 0, result_ != nullptr ? 1 : 0, 1);
      if (code == kAccessDenied) {
        if (result_ != nullptr) GXDISPLAYERROR(file, "zfMainInit: Cannot verify file", kAccessDenied);
        if (file != kRegistryFile) return;
      }
      error = code;
      at = file;
    };
    if (from == 1) {
      check(kRegistryFile);
      if (error == 0 && isUsable(kEventLogFile)) check(kEventLogFile);
    }
    for (int16_t file = from; error == 0 && file <= kLastTable; ++file) {
      if (file == kHeaderFile || file == kRegistryFile || file == kEventLogFile || !isUsable(file)) continue;
      check(file);
    }
    TRSAFETRANSACTIONS();
    switch (checkError(error, at, false)) {
      case Next::Done: return true;
      case Next::Fail: return false;
      case Next::GoOn: from = at == kRegistryFile || at == kEventLogFile ? 1 : at; break;
    }
  }
}

Next StartCheck::checkError(int32_t error, int16_t file, bool inRecovery) {
  const std::string label = upperLabel(file);
  switch (error) {
    case 0: return Next::Done;
    case kNoMoreRecords:
    case kRecordNotFound:
    case kDuplicateKey:
    case kKeysNeedRebuild: {
      const std::string text = fmt::format(
          "The verification of file {0} failed in a manner that may be recoverable. The file keys are damaged but "
          "the data appears to be intact.\n\nDo you want to attempt to recover the keys now?\n\n"
          "Select NO and refer to your supervisor if you are unsure.\nSelect yes ONLY if you are sure you want to "
          "attempt a recovery.",
          label);
      if (!GXCONFIRM(text, "Recover damaged keys? [" + label + "]", 10 * respondTicks())) return Next::Fail;
      return ZFREBUILDFILE(file) == 0 ? Next::GoOn : Next::Fail;
    }
    case kInvalidDeclaration:
    case kFileNotFound:
      if (inRecovery) return Next::Done;
      handBack(error);
      return Next::Fail;
    default:
      if (error == kAccessDenied && file == kRegistryFile) {
        GXDISPLAYERROR(file, "zfMainInit: Cannot verify any files because access is denied to the Corvane registry",
                       kAccessDenied);
        return Next::Done;
      }
      if (result_ != nullptr) GXDISPLAYERROR(file, "zfMainInit: Cannot verify file", error);
      return Next::Fail;
  }
}

bool StartCheck::locateCheck() {
  if (!locate(kRegistryFile)) return false;
  for (int16_t file = 1; file <= kLastTable; ++file) {
    if (file == kRegistryFile || !isUsable(file)) continue;
    if (!locate(file)) return false;
  }
  return true;
}

// The table's file is there and opens; a table with record numbers holds no
// record outside its record-number key (asked of the key's complement, one
// seek, so the check costs the same however large the table).
bool StartCheck::locate(int16_t file) {
  ZXUPDATESPLASH(std::string(kTitle) + "Pre-init (locating:" + upperLabel(file) + ")");
  const uint8_t found = ZFEXISTS(file, std::nullopt, 0, 0);
  if (found != 1) {
    if (result_ != nullptr) {
      handBack(found == 3 ? kInvalidDeclaration : kFileNotFound);
    } else {
      GXDISPLAYERROR(file, "zfMainInit: Cannot locate file", kFileNotFound);
    }
    return false;
  }
  if (file == kRegistryFile || !ZFHASRECNO(file)) return true;
  if (ZFOPEN(file) != 0) return false;
  bool outside = false;
  const auto* owner = dynamic_cast<const TableOwner*>(ownerOf(file));
  const TableLayer* layer = owner != nullptr ? owner->layerOf(file) : nullptr;
  if (layer != nullptr) {
    layer->anyOutsideKey(1, outside);
  } else {
    outside = ZFRECORDS(file, 0) > ZFRECORDS(file, 1);
  }
  ZFCLOSE(file);
  if (!outside) return true;
  // Closed for good, not held idle: the question may wait longer than files stay idle.
  ZFCLOSETIGHT(file);
  return checkError(kKeysNeedRebuild, file, false) != Next::Fail;
}

}  // namespace

bool ZFMAININIT(int32_t* result, uint8_t again) {
  MainInitState& state = mainInit();
  if (state.done && !again) return true;
  state.done = true;
  if (result != nullptr) *result = 0;
  StartCheck check(result);
  return check.run();
}

void zfResetMainInit() {
  mainInit().done = false;
  mainInit().fixApplied = false;
}

// ---- The recovery windows. Until the window model has them, they answer as a
// user who chooses to stop (option 7) and restores nothing; tests choose
// through the seam.
void zfSelectRecoveryOption(int16_t file, uint8_t& option, uint8_t& forAll, std::string_view tables) {
  option = 7;
  forAll = 0;
  if (const ZfRecoveryOptionWindow& window = mainInit().optionWindow) window(file, option, forAll, tables);
}

void zfSelectRestoreFiles(int16_t file, uint8_t allFiles, std::span<const uint8_t> damaged,
                          std::vector<RESTOREQ>& queue) {
  queue.clear();
  if (const ZfRestoreFilesWindow& window = mainInit().restoreWindow) window(file, allFiles, damaged, queue);
}

void zfSetRecoveryWindows(ZfRecoveryOptionWindow option, ZfRestoreFilesWindow restore) {
  mainInit().optionWindow = std::move(option);
  mainInit().restoreWindow = std::move(restore);
}

}  // namespace corvane
