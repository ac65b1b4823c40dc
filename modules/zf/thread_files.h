// What the file system offers about the tables a thread holds open.
// Stand-in: no thread holds a table open.
#pragma once

#include <cstdint>
#include <string>

namespace corvane {

// Closes every table the calling thread holds open; 0, or the number of the
// first table that could not be closed.
int16_t ZFCLOSETIGHTALL(uint8_t forget);
// The three-letter label of a file number ("mch" for 52).
std::string ZFLABEL(int16_t file);

}  // namespace corvane
