// What the file system offers about the tables a thread holds open.
// Stand-in: no thread holds a table open, so there is nothing to re-open.
#pragma once

#include <cstdint>
#include <string>

namespace corvane {

// One thread's state of one table: the part of the thread's file table that a
// table's file-context stack saves and restores.
struct ZfThredEntry {
  int16_t REOPENED = 0;
  int16_t LASTKEYSEQUENCE = 0;
  int16_t KEYSEQUENCE = 0;   // the key the table is read in (0: file order)
  int16_t KEYFIXFIELD = 0;
  uint8_t DIRECTION = 0;
  uint8_t WATCHARMED = 0;
  uint8_t WATCHACTIVE = 0;   // the record in the buffer was read watched
  uint8_t NOMEMOARMED = 0;   // the next read leaves the memos unread
  uint8_t NOMEMOACTIVE = 0;  // the record in the buffer was read without memos
  uint8_t NOSUSPEND = 0;
};
// The calling thread's entry for a table (1 to 139; any other number shares a
// scratch entry).
ZfThredEntry& zfThred(int16_t file);

// Closes every table the calling thread holds open; 0, or the number of the
// first table that could not be closed.
int16_t ZFCLOSETIGHTALL(uint8_t forget);
// Re-opens the tables the calling thread closed while idle (0: all of them).
void ZFRESUME(int16_t file = 0);
// Re-opens the table if the calling thread suspended it; 0 when it is usable.
int32_t zfUnsuspend(int16_t file);

}  // namespace corvane
