// The ls module's part in an upgrade: each lsn record carried over keeps its
// series under the table's current label, and once all tables are upgraded the
// series of tables that are gone are purged.
#include <set>
#include <string>

#include "modules/gx/ui_services/monitor.h"
#include "modules/ls/ls.h"
#include "modules/ls/tables/lsn.h"
#include "modules/tr/tr.h"
#include "modules/zf/zf.h"
#include "modules/zu/zu.h"
#include "runtime/core/last_error.h"

namespace corvane {
namespace {

constexpr int16_t kLsn = lsn::kFile;
constexpr uint8_t kPerRecord = 3;
constexpr uint8_t kAfterAllFiles = 6;
constexpr uint8_t kReplyFailed = 1;
constexpr uint8_t kReplySkip = 3;

lsn::Record& record() { return lsnLayer().record<lsn::Record>(); }

// The record just read goes, in a transaction of its own: 0 or the end code.
int32_t deleteRecord() {
  const int32_t recNo = ZFGETRECNO(kLsn);
  TRPREPARE("Purge redundant LSN records");
  TRINCLUDE(kLsn, 2);
  TRBEGIN(0);
  if (TRABORTED() == 0) TREVENT(kLsn, recNo, kEventDelete);
  if (TRABORTED() == 0) {
    zfDeleteThis(kLsn);
    if (errorCode() != 0) TRCHECK(kLsn, "Delete");
    else ++zfStats(kLsn).RECORDDELETES;
  }
  return TREND(0, 0);
}

// Walks lsn in key-2 order: a series whose table was relabelled takes the new
// label, one whose table is gone is deleted. False when the walk failed or was
// cancelled; what was changed before stays.
bool purge() {
  if (!GXMONITORSTART("Purge redundant LSN records")) return false;
  if (ZFOPEN(kLsn) != 0) {
    GXMONITORSTOP();
    return false;
  }
  zfClearRecordThis(kLsn, 0);
  ZFSET(kLsn, lsn::CentreSiteFileSerialKey, 0, 0, 0, 0);
  bool done = true;
  // A rewritten record moves on in key 2 and is met again: its label is then
  // the current one already and must not be mapped a second time.
  std::set<int32_t> rewritten;
  for (;;) {
    ZFWATCH(kLsn);
    if (ZFNEXT(kLsn, 0) == 0) break;
    if (GXMONITORSTEP() == kMonitorCancelled) {
      done = false;
      break;
    }
    const int32_t recNo = ZFGETRECNO(kLsn);
    if (rewritten.contains(recNo)) continue;
    const std::string stored(record().File.view());
    const std::string current = ZUREMAPFILE(stored);
    if (!current.empty() && current == stored) continue;
    int32_t code = 0;
    if (!current.empty()) {
      record().File = current;
      code = ZFPUT(kLsn, recNo);
      rewritten.insert(recNo);
    } else {
      code = deleteRecord();
    }
    if (code != 0) {
      done = false;
      break;
    }
  }
  ZFCLOSE(kLsn);
  GXMONITORSTOP();
  return done;
}

}  // namespace

void lsUpgrade(uint8_t opCode, int16_t file, uint8_t& reply) {
  if (opCode == kPerRecord) {
    // Records named by an older-layout id are left alone: lsn lists none.
    if (file != kLsn) return;
    record().File = ZUREMAPFILE(record().File.view());
    if (ZFNUMBER(record().File.view()) == 0) reply = kReplySkip;
  } else if (opCode == kAfterAllFiles) {
    if (!purge()) reply = kReplyFailed;
  }
}

}  // namespace corvane
