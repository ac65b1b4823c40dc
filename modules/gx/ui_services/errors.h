// Error codes and the error display: the current error code, the texts of the
// codes, and the one road every module reports a failure on. A report inside
// the thread's prepared transaction aborts that transaction instead of showing
// anything; otherwise the error is shown in the message window and written to
// the progress monitor, the monitor log and the audit trail. An identical
// error repeated within gxSameErrorInterval seconds is not shown again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/core/error_codes.h"

namespace corvane {

// ---- Reporting
// Reports Text (by convention "procedure: what happened [value]") with Code
// (left out: the run-time library's last error) for file number File (0:
// none). Unabort first clears the abort code of this thread's transaction;
// RecNo goes to the transaction abort; AutoCloseSeconds to the dialog (0: it
// waits for the user). Returns the effective code; 0 reports nothing.
int32_t GXDISPLAYERROR(int16_t file, std::string_view text, std::optional<int32_t> code = std::nullopt,
                       bool unabort = false, int32_t recNo = 0, int32_t autoCloseSeconds = 0);
// Shows and logs one error; also used by the transaction system when it rolls
// back an aborted transaction.
void GXSHOWERRORMESSAGE(int16_t file, int32_t code, std::string_view errorText, std::string_view cause,
                        std::string_view title, int32_t autoCloseSeconds);

// ---- The current error code
// Makes Code the current error code (0 clears it) and keeps the run-time
// library's last error in step: non-zero exactly when Code is.
void GXSETERRORCODE(int32_t code);
// The current error code, or the run-time library's last error when that is 0;
// NewCode, when given, then becomes the current code.
int32_t GXERRORCODE(std::optional<int32_t> newCode = std::nullopt);
// The text of Code; 0 stands for the current error and gives an empty text
// when there is none.
std::string GXERROR(int32_t code);

// ---- Inside the module
// Forgets the recently shown errors (any setting changed, the module unloads).
void gxClearShownErrors();

}  // namespace corvane
