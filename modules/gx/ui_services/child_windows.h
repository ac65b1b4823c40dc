// The busy cursor and the gate for child windows of the frame: two process-wide
// counters that the dialogs, the progress monitor and every module share. The
// wait cursor stays up until the outermost busy section ends; no child window
// of the frame opens while a modal message or monitor window is open, while
// threads are being started or waited for, or while the frame is not up.
#pragma once

#include <cstdint>

namespace corvane {

// ---- Busy cursor
void GXCURSORSETBUSY();
void GXCURSORRESTORE();
// Returns the busy count and sets it to 0 (used before a dialog).
int16_t GXCURSORNORMAL();
// Adds Count (normally what GXCURSORNORMAL returned) to the busy count.
void GXCURSORREVERT(int16_t count);
int16_t gxCursorBusyCount();

// ---- Child windows of the frame
void GXDISABLEOPENMDI();
void GXENABLEOPENMDI();
// True when a child window of the frame may open now.
bool GXCANOPENMDI(bool onFrameThreadAllowed);

}  // namespace corvane
