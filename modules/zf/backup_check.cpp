// The backup check at the module's start: tables whose last backup is too old
// are backed up on a station alone on its site, tables never backed up are
// covered by one copy of the whole data set, and any table still overdue is
// named in a warning.
#include <string>

#include "modules/as/glob.h"
#include "modules/as/sessions.h"
#include "modules/gx/gx.h"
#include "modules/gx/ui_services/monitor.h"
#include "modules/tr/transactions.h"
#include "modules/zf/glob.h"
#include "modules/zf/table_layer.h"
#include "modules/zf/zf.h"
#include "modules/zx/glob.h"
#include "runtime/core/calendar.h"
#include "runtime/core/command_line.h"
#include "runtime/core/error_codes.h"

namespace corvane {

namespace {

bool isShopFloor() { return !commandSwitch("/SFDC").empty(); }
bool due(int32_t date, int32_t days) { return date + days <= today(); }

// Tables never backed up are recorded against the registry's copy of the
// whole data set, taken once for all of them; a table is never recorded as
// backed up without a copy that holds it.
class DueBackups {
 public:
  DueBackups() : folder_(zfBackupFolder()) {}
  DueBackups(const DueBackups&) = delete;
  DueBackups& operator=(const DueBackups&) = delete;
  ~DueBackups() {
    endTransaction();
    if (monitor_) GXMONITORSTOP();
  }

  void run() {
    for (int16_t file = 1; file <= kLastTable; ++file) {
      if (file == kHeaderFile || file == kRegistryFile || zfTableInfo(file) == nullptr) continue;
      const int32_t date = zfBackupDate(file);
      if (date == 0) {
        if (!markNeverBackedUp(file)) return;
      } else if (due(date, zf_glob.zfBackupDays)) {
        if (!endTransaction() || !startMonitor("Backing-up files")) return;
        if (GXMONITORSTEP(ZFLABEL(file)) != 0) return;
        if (zfBackupFile(file, folder_) == kPathNotFound) return;
      }
    }
  }

 private:
  bool markNeverBackedUp(int16_t file) {
    if (wholeCopy_ < 0) {
      if (!endTransaction()) return false;
      wholeCopy_ = zfBackupFile(kRegistryFile, folder_);
      if (wholeCopy_ == kPathNotFound) return false;
    }
    if (wholeCopy_ != 0) return true;  // left unrecorded: the warning names it
    if (!startMonitor("Marking files as backed-up")) return false;
    if (!inTransaction_) {
      TRPREPARE("Mark backed up");
      TRINCLUDE(kRegistryFile);
      TRBEGIN();
      if (errorCode() != 0) return false;
      inTransaction_ = true;
    }
    if (GXMONITORSTEP(ZFLABEL(file)) != 0) return false;
    std::string copy;
    int32_t backupDate = 0;
    int32_t backupTime = 0;
    std::string failure;
    int32_t failDate = 0;
    int32_t failTime = 0;
    zfBackupDate(kRegistryFile, copy, backupDate, backupTime, failure, failDate, failTime);
    return zfBackupDone(file, copy) == 0;
  }
  bool startMonitor(std::string_view title) {
    if (monitor_) return true;
    monitor_ = GXMONITORSTART(title);
    return monitor_;
  }
  bool endTransaction() {
    if (!inTransaction_) return true;
    inTransaction_ = false;
    return TREND() == 0;
  }

  std::string folder_;
  bool monitor_ = false;
  bool inTransaction_ = false;
  int32_t wholeCopy_ = -1;  // the whole data set's copy: not yet taken, else its answer
};

}  // namespace

uint8_t zfCheckBackups() {
  if (!zfRegistryChosen()) return 1;  // no data set chosen, nothing to back up
  const bool fast = zx_glob.ZXFASTSTART != 0;
  if (ASSOLELOGIN(1) && !fast && !isShopFloor() && ZFOPEN(kRegistryFile, 0, 0, 1, 1) == 0) {
    {
      DueBackups backups;
      backups.run();
    }
    ZFCLOSE(kRegistryFile);
    const int32_t registryDate = zfBackupDate(kRegistryFile);
    if (registryDate == 0 || due(registryDate, zf_glob.zfRegistryBackupDays)) zfBackupFile(kRegistryFile, zfBackupFolder());
  }
  if (fast || isShopFloor()) return 1;
  std::string overdue;
  for (int16_t file = 1; file <= kLastTable; ++file) {
    if (file == kHeaderFile || zfTableInfo(file) == nullptr) continue;
    const int32_t days = file == kRegistryFile ? zf_glob.zfRegistryBackupDays : zf_glob.zfBackupDays;
    if (due(zfBackupDate(file), days)) overdue += (overdue.empty() ? "" : ",") + ZFLABEL(file);
  }
  if (!overdue.empty())
    GXMESSAGE("WARNING: The following data files are overdue for backing up:\n\n" + overdue, "Backup Overdue",
              as_glob.asRespondTicks);
  return 1;
}

}  // namespace corvane
