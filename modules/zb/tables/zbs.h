// The header table zbs ("Signature"): which table a data file holds, which
// release made it, where and when it was built, and its last recorded move. Every
// data file keeps two header sets, RecNo 1 and 2.
#pragma once

#include <string>

#include "runtime/store/table.h"

#define zbs_FIELDS(F)                \
  F(RecNo, LONG, 0)                  \
  F(ActiveSet, LONG, kTypeInt)       \
  F(FileName, STRING<3>, kTypeStr)   \
  F(MoveInstance, LONG, kTypeInt)    \
  F(MoveDate, LONG, kTypeInt)        \
  F(MoveTime, LONG, kTypeInt)        \
  F(MoveUser, STRING<8>, kTypeStr)   \
  F(BuildSite, STRING<32>, kTypeStr) \
  F(BuildDate, LONG, kTypeInt)       \
  F(BuildTime, LONG, kTypeInt)       \
  F(VersionMajor, SHORT, kTypeInt)   \
  F(VersionMinor, SHORT, kTypeInt)   \
  F(VersionDate, LONG, kTypeInt)
#define zbs_MEMOS(M)
#define zbs_KEYS(K) K(RecNoKey, "RecNo", 3, kKeyOptional)
CORVANE_TABLE(zbs)

namespace corvane::zbs {

// The record name: the set number.
std::string recordName(const RecordRef& record, int style);

// Tables whose records may hold links to a header record, in this order.
inline constexpr std::string_view kHolders[] = {"jst", "nmc", "opc", "qat"};

inline constexpr TableInfo table{
    "zbs", 133, "zb", "Signature", layout,
    {.recordName = recordName, .holders = kHolders, .translation = {.importable = false}}};

}  // namespace corvane::zbs
