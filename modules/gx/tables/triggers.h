// The update triggers of gx's tables, called by the file system with the stage
// (1 to 20) of a record operation; a non-zero answer stops the operation.
#pragma once

#include <cstdint>

namespace corvane {

// Keeps a bit class (its record with Bit 0) and its bits together; refuses
// deleting a protected record and renaming a protected class (-13).
int32_t gxbWhenUpdate(int16_t stage);
// Drops the window-settings cache entry of a layout written or deleted.
int32_t gxwWhenUpdate(int16_t stage);
// The module's trigger: gxb's and gxw's, 0 for any other file.
int32_t gxWhenDispatch(int16_t file, int16_t stage);

}  // namespace corvane
