// The header table zbs ("Signature"): which table a data file holds, which
// release made it, where and when it was built, and its last recorded move. Every
// data file keeps two header sets, RecNo 1 and 2.
#pragma once

#include <string>

#include "runtime/store/table.h"

#define zbs_FIELDS(F)            \
  F(RecNo, LONG, 0)              \
  F(ActiveSet, LONG, 46)         \
  F(FileName, STRING<3>, 54)     \
  F(MoveInstance, LONG, 46)      \
  F(MoveDate, LONG, 46)          \
  F(MoveTime, LONG, 46)          \
  F(MoveUser, STRING<8>, 54)     \
  F(BuildSite, STRING<32>, 54)   \
  F(BuildDate, LONG, 46)         \
  F(BuildTime, LONG, 46)         \
  F(VersionMajor, SHORT, 46)     \
  F(VersionMinor, SHORT, 46)     \
  F(VersionDate, LONG, 46)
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
