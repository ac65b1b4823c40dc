// The data-set registry table zfr: for one site, station and table, where the
// station finds the table's data and the table's last good and failed backup.
#pragma once

#include <string>

#include "modules/zf/table_layer.h"
#include "runtime/store/table_info.h"

#define zfr_FIELDS(F)                    \
  F(RecNo, LONG, 0)                      \
  F(WriteDope, BYTES<12>, 0)             \
  F(WriteSite, BYTE, 0)                  \
  F(Site, BYTE, kTypeInt)                \
  F(Station, STRING<32>, kTypeStr)       \
  F(File, STRING<3>, kTypeStr)           \
  F(MoveInstance, LONG, kTypeInt)        \
  F(MoveDate, LONG, kTypeInt)            \
  F(MoveTime, LONG, kTypeInt)            \
  F(MoveUser, STRING<8>, kTypeStr)       \
  F(Path, STRING<256>, kTypeStr)         \
  F(PreviousPath, STRING<256>, kTypeStr) \
  F(BackupPath, STRING<256>, kTypeStr)   \
  F(BackupDate, LONG, kTypeInt)          \
  F(BackupTime, LONG, kTypeInt)
#define zfr_MEMOS(M)
#define zfr_KEYS(K)                                                          \
  K(RecNoKey, "RecNo", 3, kKeyCaseBlind)                                     \
  K(SiteStationFileKey, "Site, Station, File", 3, kKeyCaseBlind)             \
  K(SiteFileBackupDateKey, "Site, File, BackupDate", 2, kKeyCaseBlind)
CORVANE_TABLE(zfr)

namespace corvane::zfr {

// The record name: site, station and label, each trimmed ("1,PC1,mch").
std::string recordName(const RecordRef& record, int style);

inline constexpr TableInfo table{
    "zfr", 135, "zf", "Data-set Registry", layout,
    {.recordName = recordName, .translation = {.importable = false}}};

}  // namespace corvane::zfr

namespace corvane {
// The registry table's layer: RecNo is key component -2, and the hooks keep no
// write mark for it.
TableLayer& zfrLayer();
}  // namespace corvane
