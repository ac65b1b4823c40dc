// Recovery lists: a mark in the station's or the data set's context file for
// each table whose file is being worked on, so that work cut short by a stop is
// found at the next start, and the entries of recoveries begun and finished.
#include <array>

#include "modules/zx/glob.h"
#include "modules/gx/data/dates.h"
#include "modules/gx/data/words.h"
#include "modules/gx/data_services/context_files.h"
#include "modules/tr/tr.h"
#include "modules/zf/zf.h"
#include "modules/zt/scheduling.h"
#include "modules/zx/zx.h"
#include "runtime/core/calendar.h"
#include "runtime/core/picture.h"
#include "runtime/core/text.h"

namespace corvane {

namespace {

constexpr int32_t kMarkLock = 1;  // numbered lock 1, shared with the record cache budget
constexpr std::size_t kMaxEntry = 64;

// Local marks nest: one count per table, by its bare label, so an old-layout id
// counts with its table.
std::array<int32_t, kLastTable + 1>& localMarks() {
  static std::array<int32_t, kLastTable + 1> counts{};
  return counts;
}

class MarkLock {
 public:
  MarkLock() { ZTCSWAIT(kMarkLock, true); }
  ~MarkLock() { ZTCSRELEASE(kMarkLock, true); }
  MarkLock(const MarkLock&) = delete;
  MarkLock& operator=(const MarkLock&) = delete;
};

// The header table stands for the table whose data file it is open in.
int16_t standingFor(int16_t file) {
  if (file != kHeaderFile) return file;
  const int16_t inner = zfFileIdOfName(ZFGETNAME(kHeaderFile));
  return inner != 0 ? inner : file;
}

// "<date>,<clock>,<station>" of now.
std::string stampNow() {
  return formatPicture(today(), "@d5b") + "," + formatPicture(clockNow(), "@t4b") + "," + TRSTATION();
}

std::string cut(std::string text) { return text.size() > kMaxEntry ? text.substr(0, kMaxEntry) : text; }

int32_t& localCount(int16_t file) {
  const int16_t table = ZFNUMBER(ZFROOTLABEL(file));
  static int32_t none = 0;
  return table > 0 && table <= kLastTable ? localMarks()[table] : none;
}

}  // namespace

std::string zfRecoveryContextFile(uint8_t global) {
  return std::string(clip(global ? ZFGETGLOBALINI(0) : zx_glob.ZXINIFILENAME));
}

void ZFRECOVERSET(int16_t file, uint8_t header, uint8_t global) {
  file = standingFor(file);
  const std::string label = ZFROOTLABEL(file);
  if (label.empty()) return;
  const std::string contextFile = zfRecoveryContextFile(global);
  const std::string value = cut(std::string(header ? "Sig," : "Data,") + stampNow());
  if (global) GXPUTINI("Recover", "Pending", "yes", contextFile);
  GXPUTINI("Recover", label, value, contextFile);
  if (!global) {
    MarkLock lock;
    ++localCount(file);
  }
}

void ZFRECOVERCLEAR(int16_t file, uint8_t global, uint8_t force) {
  const std::string contextFile = zfRecoveryContextFile(global);
  if (file == 0) {
    GXPUTINI("Recover", "Pending", "", contextFile);
    return;
  }
  file = standingFor(file);
  const std::string label = ZFROOTLABEL(file);
  if (label.empty()) return;
  if (!global) {
    MarkLock lock;
    int32_t& count = localCount(file);
    if (!force && --count > 0) return;
    count = 0;
  }
  GXPUTINI("Recover", label, std::nullopt, contextFile);
}

uint8_t ZFRECOVERNEEDED(int16_t file, uint8_t global) {
  const std::string contextFile = zfRecoveryContextFile(global);
  if (file == 0) return !GXGETINI("Recover", "pending", "", contextFile).empty();
  file = standingFor(file);
  const std::string label = ZFROOTLABEL(file);
  if (label.empty()) return 0;
  const std::string mark = GXGETINI("Recover", label, "", contextFile);
  if (mark.empty()) return 0;
  const std::string recovered = GXGETINI("Recovered", label, "", zfRecoveryContextFile(1));
  if (recovered.empty()) return 1;

  const auto date = [](std::string_view text) { return static_cast<int32_t>(deformatPicture(text, "@d5b")); };
  const auto clock = [](std::string_view text) { return static_cast<int32_t>(deformatPicture(text, "@t4b")); };
  const std::string markStation = GXWORDOF(mark, 4, ",");
  const std::string recoveredStation = GXWORDOF(recovered, 3, ",");
  // The same station's clock needs no allowance; another station's may be off
  // by up to the system's clock skew.
  const int32_t allowance = !markStation.empty() && equalsFolded(markStation, recoveredStation)
                                ? -1
                                : static_cast<int32_t>(zx_glob.zxMaxClockSkew);
  if (GXOLDER(date(GXWORDOF(mark, 2, ",")), clock(GXWORDOF(mark, 3, ",")) + allowance,
              date(GXWORDOF(recovered, 1, ",")), clock(GXWORDOF(recovered, 2, ",")))) {
    ZFRECOVERCLEAR(file, global, 1);
    return 0;
  }
  return 1;
}

void zfSetRecovering(int16_t file, uint8_t global) {
  const std::string label = ZFROOTLABEL(standingFor(file));
  if (!label.empty()) GXPUTINI("Recovering", label, cut("Started," + stampNow()), zfRecoveryContextFile(global));
}

uint8_t zfIsRecovering(int16_t file, uint8_t global) {
  const std::string label = ZFROOTLABEL(standingFor(file));
  return !label.empty() && !GXGETINI("Recovering", label, "", zfRecoveryContextFile(global)).empty();
}

void zfClearRecovering(int16_t file, uint8_t global) {
  const std::string label = ZFROOTLABEL(standingFor(file));
  if (!label.empty()) GXPUTINI("Recovering", label, std::nullopt, zfRecoveryContextFile(global));
}

void zfMarkRecovered(int16_t file) {
  const std::string label = ZFROOTLABEL(standingFor(file));
  if (label.empty()) return;
  const std::string contextFile = zfRecoveryContextFile(1);
  GXPUTINI("Recovered", label, stampNow(), contextFile);
  GXPUTINI("Recovering", label, std::nullopt, contextFile);
}

}  // namespace corvane
