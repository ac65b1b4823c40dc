// The current error code, the texts of the codes, and the error display.
#include "modules/gx/ui_services/errors.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "modules/as/as.h"
#include "modules/as/glob.h"
#include "modules/gx/data/dates.h"
#include "modules/gx/glob.h"
#include "modules/gx/gx.h"
#include "modules/gx/ui_services/messages.h"
#include "modules/gx/ui_services/monitor.h"
#include "modules/gx/ui_services/monitor_log.h"
#include "modules/tr/tr.h"
#include "modules/zf/zf.h"
#include "modules/zx/glob.h"
#include "modules/zx/zx.h"
#include "runtime/core/calendar.h"
#include "runtime/core/last_error.h"
#include "runtime/core/text.h"
#include "runtime/threads/threads.h"

namespace corvane {
namespace {

constexpr std::size_t kDriverCodeSize = 16;
constexpr std::size_t kDriverTextSize = 64;
constexpr std::size_t kShownTextSize = 256;
constexpr std::size_t kFilePartSize = 512;

// One error dialog shown while the frame ran, kept to hold back its repeats.
struct ShownError {
  int32_t date = 0;
  int32_t clock = 0;
  int16_t file = 0;
  int32_t code = 0;
  std::string errorText;
  std::string cause;
};

// Process-wide, read and written by the reporting thread under the run lock.
struct ErrorState {
  int32_t current = 0;
  std::string driverCode;  // kept from the last driver error seen by GXSETERRORCODE
  std::string driverText;
  std::vector<ShownError> shown;  // ascending clock
};

ErrorState& state() {
  static ErrorState errors;
  return errors;
}

std::string cut(std::string_view text, std::size_t size) { return std::string(clip(utf8Cut(text, size))); }

struct CodeText {
  int32_t code;
  std::string_view text;
};

constexpr CodeText kCodeTexts[] = {
    {2, "File Not Found"},
    {3, "Path Not Found"},
    {4, "Too Many Open Files"},
    {5, "Access Denied"},
    {7, "Memory Corrupted"},
    {8, "Insufficient Memory"},
    {15, "Invalid Drive"},
    {30, "Entry Not Found"},
    {32, "File Is Already Locked"},
    {33, "Record Not Available"},
    {35, "Record Not Found"},
    {36, "Invalid Data File"},
    {37, "File Not Open"},
    {40, "Creates Duplicate Key"},
    {43, "Record Is Already Held"},
    {45, "Invalid Filename"},
    {46, "Key Files must be Rebuilt"},
    {47, "Invalid File Declaration"},
    {48, "Unable to log transaction"},
    {52, "File Already Open"},
    {53, "Relative pathname problem. Use an absolute path."},
    {54, "No Create Attribute"},
    {55, "File Must Be Shared"},
    {56, "LOGOUT Already Active"},
    {57, "Invalid Memo File"},
    {63, "Exclusive Access Required"},
    {64, "Sharing Violation"},
    {65, "Unable to rollback transaction"},
    {73, "Memo File is Missing"},
    {75, "Invalid Field Type Descriptor"},
    {76, "Invalid Index String"},
    {77, "Unable To Access Index"},
    {78, "Invalid Number Of Parameters"},
    {80, "Function not supported"},
    {89, "Record changed by another station"},
    {112, "Out of disk space"},
    {-1, "File corrupted"},
    {-2, "Transaction aborted"},
    {-3, "Wrong thread"},
    {-4, "Relations exist"},
    {-5, "Null RecNo"},
    {-6, "User interrupt"},
    {-7, "Unknown file ID encountered"},
    {-8, "Feature not yet implemented"},
    {-9, "Internal error: please tell your Corvane supplier"},
    {-10, "RecNo expected not present"},
    {-11, "Expected record is missing"},
    {-12, "Un-specified error"},
    {-13, "Dis-allowed operation attempted"},
    {-14, "Data file version is not that expected"},
    {-15, "Data file is not that expected"},
    {-17, "Memory alloc/free/get failed"},
    {-18, "An unknown field name was encountered"},
};

// The driver error's text: the run-time library's own while it holds one, else
// what GXSETERRORCODE kept while the current code is a driver error.
std::string driverErrorText() {
  const ErrorState& errors = state();
  std::string text;
  std::string code = "0";
  if (errorCode() == kDriverError) {
    text = errorDriverText();
    code = errorDriverCode();
  } else if (errors.current == kDriverError) {
    text = errors.driverText;
    code = errors.driverCode;
  }
  return fmt::format("{} ({})", clip(text), clip(code));
}

// "FILE: lbl [physical name]", or nothing for file 0.
std::string filePart(int16_t file) {
  if (file == 0) return {};
  return cut(fmt::format("FILE: {} [{}]", clip(ZFLABEL(file)), clip(ZFGETNAME(file))), kFilePartSize);
}

// Walks the recently shown errors, dropping the expired ones; true when an
// entry that has not expired equals this error.
bool shownRecently(int16_t file, int32_t code, std::string_view errorText, std::string_view cause) {
  std::vector<ShownError>& shown = state().shown;
  const int64_t interval = static_cast<int64_t>(gx_glob.gxSameErrorInterval) * 100;
  bool repeated = false;
  for (auto entry = shown.begin(); entry != shown.end();) {
    if (GXELAPSEDTICKS(entry->clock) >= interval) {
      entry = shown.erase(entry);
      continue;
    }
    if (entry->file == file && entry->code == code && entry->errorText == errorText && entry->cause == cause)
      repeated = true;
    ++entry;
  }
  return repeated;
}

}  // namespace

// Called once per record by scans: the run-time library's code is read once, and
// nothing is written while both codes stay 0.
void GXSETERRORCODE(int32_t code) {
  ErrorState& errors = state();
  const int32_t last = errorCode();
  if (code == 0 && last == 0) {
    if (errors.current != 0) errors.current = 0;
    return;
  }
  if (last == kDriverError) {
    errors.driverCode = cut(errorDriverCode(), kDriverCodeSize);
    errors.driverText = cut(errorDriverText(), kDriverTextSize);
  }
  if (code != 0 && last == 0) setErrorCode(kEntryNotFound);
  if (code == 0 && last != 0) clearError();
  errors.current = code;
}

int32_t GXERRORCODE(std::optional<int32_t> newCode) {
  const int32_t code = state().current != 0 ? state().current : errorCode();
  if (newCode) GXSETERRORCODE(*newCode);
  return code;
}

std::string GXERROR(int32_t code) {
  if (code == 0) code = GXERRORCODE();
  if (code == 0) return {};
  if (code == kDriverError) return driverErrorText();
  const auto* found = std::find_if(std::begin(kCodeTexts), std::end(kCodeTexts),
                                   [code](const CodeText& entry) { return entry.code == code; });
  if (found != std::end(kCodeTexts)) return std::string(found->text);
  return fmt::format("Unknown error [{}]", code);
}

int32_t GXDISPLAYERROR(int16_t file, std::string_view text, std::optional<int32_t> code, bool unabort, int32_t recNo,
                       int32_t autoCloseSeconds) {
  const int32_t effective = code ? *code : errorCode();
  if (unabort && effective != 0) TRUNABORT();
  if (effective == 0) return 0;
  if (TRCOMMITTED(0) != 0) {
    // Nothing is shown inside a prepared transaction: the transaction system
    // shows the error when it ends and rolls back.
    TRABORT(file, text, effective, recNo);
  } else {
    GXSHOWERRORMESSAGE(file, effective, GXERROR(effective), text, "Error", autoCloseSeconds);
  }
  GXSETERRORCODE(0);
  return effective;
}

void GXSHOWERRORMESSAGE(int16_t file, int32_t code, std::string_view errorText, std::string_view cause,
                        std::string_view title, int32_t autoCloseSeconds) {
  const std::string shownError = cut(errorText, kShownTextSize);
  const std::string shownCause = cut(cause, kShownTextSize);
  const std::string fileText = filePart(file);
  const std::string record = fmt::format("ERROR:{} {}, {}, CAUSE:{}", code, shownError, fileText, shownCause);
  GXMONITORSTEP(record, 0, true);
  ASAUDITLOG(fmt::format("ERROR:{} {}, FILE:{}, CAUSE:{}", code, shownError, clip(ZFLABEL(file)), shownCause));
  std::string ending;
  if (code == kDriverError || code == kInvalidDataFile) {
    // Damage of the data set: the file is queued for recovery and the system
    // closes down; the dialog closes itself so that an unattended station does too.
    autoCloseSeconds = as_glob.asRespondTicks;
    if (file != 0) ZFRECOVERSET(file, 0, 1);
    if (zx_glob.ZXFRAMERUNNING) {
      zx_glob.ZXSHUTDOWNREASON = "File system error detected";
      postEvent(zx_glob.ZXFRAMETHREAD, Event(event::kCloseDown));
    }
    ending = "\n\nThe system will be shut-down";
  } else if (zx_glob.ZXFRAMERUNNING && shownRecently(file, code, shownError, shownCause)) {
    return;
  }
  const std::string dialog =
      fmt::format("ACTION: {}.\n\nRESULT: {} {}.\n{}{}", shownCause, code, shownError, fileText, ending);
  gxShowMessage(dialog, title, MessageIcon::Exclamation, kButtonsOk, kButtonOk, autoCloseSeconds);
  gxMonitorLogPlain(record);
  if (zx_glob.ZXFRAMERUNNING && gx_glob.gxSameErrorInterval > 0)
    state().shown.push_back({today(), clockNow(), file, code, shownError, shownCause});
}

void gxClearShownErrors() { state().shown.clear(); }

}  // namespace corvane
