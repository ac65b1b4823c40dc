// The error codes of the system, each under one name: the run-time library's and
// the file driver's codes (positive), which the store answers with, and the
// system's own (negative). The general services hold their texts (GXERROR).
#pragma once

#include <cstdint>

namespace corvane {

// ---- The run-time library's and the file driver's codes
enum ErrorCode : int32_t {
  kNoError = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyFiles = 4,
  kAccessDenied = 5,
  kEntryNotFound = 30,        // no such queue entry or thread message
  kFileLocked = 32,           // busy: another connection holds the data set
  kNoMoreRecords = 33,        // the end of the sequence
  kRecordNotFound = 35,
  kInvalidDataFile = 36,
  kFileNotOpen = 37,
  kDuplicateKey = 40,
  kKeysNeedRebuild = 46,
  kInvalidDeclaration = 47,
  kCannotLogTransaction = 48,
  kFileAlreadyOpen = 52,
  kRecordChanged = 89,        // a watched record was changed by another connection
  kDriverError = 90,          // the driver's own error; its text is the driver's message
};

// ---- The system's own codes
inline constexpr int32_t kErrorTransactionAborted = -2;
inline constexpr int32_t kErrorRelationsExist = -4;  // other records still hold links to it
inline constexpr int32_t kErrorUserInterrupt = -6;
inline constexpr int32_t kErrorInternal = -9;     // an internal inconsistency
inline constexpr int32_t kErrorBadRecNo = -10;   // a record number missing or not the buffer's
inline constexpr int32_t kErrorRecordMissing = -11;  // an expected record is missing
inline constexpr int32_t kErrorUnspecified = -12;
inline constexpr int32_t kErrorRefused = -13;     // a dis-allowed operation or argument

}  // namespace corvane
