// The serial-number table lsn: per accounts centre, site and numbered table one
// Next record (the next serial to issue) and any Spare ranges (numbers given
// back) and DNU ranges (numbers not to be used).
#pragma once

#include <string>

#include "modules/zf/table_layer.h"
#include "runtime/store/table_info.h"

#define lsn_FIELDS(F)              \
  F(RecNo, LONG, 0)                \
  F(WriteDope, BYTES<12>, 0)       \
  F(WriteSite, BYTE, 0)            \
  F(Centre, BYTE, kTypeAcntre)     \
  F(Site, BYTE, kTypeSiteNo)       \
  F(File, STRING<3>, kTypeFileNam) \
  F(Serial, LONG, kTypeInt)        \
  F(Range, LONG, kTypeInt)
#define lsn_MEMOS(M)
#define lsn_KEYS(K)                                                                          \
  K(RecNoKey, "RecNo", 3, kKeyOptional | kKeyCaseBlind)                                      \
  K(CentreSiteFileSerialKey, "Centre, Site, File, Serial", 7, kKeyOptional | kKeyCaseBlind) \
  K(CentreSiteFileRangeKey, "Centre, Site, File, Range", 2, kKeyOptional | kKeyCaseBlind)
CORVANE_TABLE(lsn)

namespace corvane::lsn {

inline constexpr int16_t kFile = 48;
// Field numbers of the key components, as the hooks count them.
inline constexpr int16_t kCentreField = 1, kSiteField = 2, kFileField = 3, kSerialField = 4, kRangeField = 5;

// The record name: the numbered table's label formatted as a file name, "," and
// the serial ("soh,12").
std::string recordName(const RecordRef& record, int style);

// It holds no links; records of any table may be attached to a series.
inline constexpr std::string_view holders[] = {"jst", "nmc", "opc", "qat"};
inline constexpr TableInfo table{"lsn", kFile, "ls", "Serial Number", layout,
                                 {.recordName = recordName, .holders = holders}};

}  // namespace corvane::lsn

namespace corvane {
TableLayer& lsnLayer();
}  // namespace corvane
