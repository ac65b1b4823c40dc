// The table state stack: a nested open saves the table's buffer and scan state,
// and the interrupted scan's position only once the inner code moves the table.
#include "modules/gx/ui_services/errors.h"
#include "modules/zf/open_files_state.h"
#include "modules/zf/zf.h"

namespace corvane {

int32_t ZFPUSH(int16_t file, uint8_t savePosition) {
  if (file == 0 || file == kAnonymousFile) return GXDISPLAYERROR(0, "zfPush: No FileId", kErrorBadFileId);
  if (file > kAnonymousFile) return GXDISPLAYERROR(0, "zfPush: No FileId", kErrorBadFileId);
  ZfThredEntry& thred = zfThred(file);
  if (file > 0) {
    if (thred.KEYSEQUENCE != 0) thred.LASTKEYSEQUENCE = thred.KEYSEQUENCE;
    else if (thred.LASTKEYSEQUENCE < 0) thred.LASTKEYSEQUENCE = 0;  // a position saved for an older level
  }
  if (const int32_t code = zfPushState(file, 0); code != 0)
    return GXDISPLAYERROR(file, "zfPush: zfPushState(FileNo)", code);
  if (savePosition == 1)
    if (const int32_t code = ZFSAVEPOSITION(file, 0); code != 0)
      return GXDISPLAYERROR(file, "zfPush: zfSavePosition(FileNo)", code);
  thred.KEYSEQUENCE = 0;
  return 0;
}

int32_t ZFPOP(int16_t file, uint8_t keepPosition) {
  if (file == 0 || file >= kAnonymousFile) return GXDISPLAYERROR(0, "zfPop: No FileId", kErrorBadFileId);
  if (const int32_t code = zfPopState(file, keepPosition); code != 0) return GXDISPLAYERROR(file, "zfPop", code);
  return 0;
}

int32_t ZFSAVEPOSITION(int16_t file, uint8_t force) {
  if (file == 0) return GXDISPLAYERROR(file, "zfSavePosition: No FileId", kErrorBadFileId);
  if (file == kAnonymousFile) return GXDISPLAYERROR(file, "zfSavePosition: Anonymous file ID", kErrorBadFileId);
  if (file < 0) return GXDISPLAYERROR(file, "zfSavePosition: Attempted on old file", kErrorBadFileId);
  if (file > kAnonymousFile) return GXDISPLAYERROR(0, "zfSavePosition: No FileId", kErrorBadFileId);
  ZfThredEntry& thred = zfThred(file);
  if (force == 0) {
    const int16_t count = zfOpenState(file).OPENCOUNT;
    if (thred.LASTKEYSEQUENCE <= 0 || count <= 1 || count - thred.REOPENED <= 1) return 0;
  }
  if (const int32_t code = zfPushState(file, 1); code != 0)
    return GXDISPLAYERROR(file, "zfSavePosition: Cannot save file position", code);
  thred.LASTKEYSEQUENCE = static_cast<int16_t>(-thred.LASTKEYSEQUENCE);
  return 0;
}

}  // namespace corvane
