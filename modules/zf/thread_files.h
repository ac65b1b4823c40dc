// What the file system offers about the tables a thread holds open.
// Stand-in: no thread holds a table open, so there is no file to mark for
// recovery and nothing to re-open.
#pragma once

#include <cstdint>
#include <string>

namespace corvane {

// Closes every table the calling thread holds open; 0, or the number of the
// first table that could not be closed.
int16_t ZFCLOSETIGHTALL(uint8_t forget);
// Marks the table's file for data recovery (Mark set) or clears the mark.
void ZFRECOVERSET(int16_t file, int32_t recNo, uint8_t mark);
// Re-opens the tables the calling thread closed while idle (0: all of them).
void ZFRESUME(int16_t file = 0);
// Re-opens the table if the calling thread suspended it; 0 when it is usable.
int32_t zfUnsuspend(int16_t file);

}  // namespace corvane
