// The busy cursor and the gate for child windows of the frame. Stand-in: no
// modal message or monitor window exists yet, so neither closes the gate, and
// the cursor is counted but shown nowhere.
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
