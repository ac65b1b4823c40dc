// The transaction frame of a thread, as thread stop and the close-all use it.
// Stand-in: no thread ever holds a transaction or runs in fast mode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

// The thread that owns a prepared transaction; with AnyThread 0 the calling
// thread's number when it owns one, else 0.
int32_t TRCOMMITTED(uint8_t anyThread);
// Marks the calling thread's transaction aborted with these values.
void TRABORT(int16_t file, std::string_view text, int32_t code, int32_t recNo = 0);
// Ends the calling thread's transaction; the abort code, 0 when committed.
int32_t TREND(uint8_t flag1 = 0, uint8_t flag2 = 0);
// The thread in fast (streamed) mode (the calling thread only with AnyThread 0).
int32_t TRISTRANSACTIONSFAST(uint8_t anyThread);
// Leaves the fast mode on the thread that is in it.
void TRSAFETRANSACTIONS();
// True when a transaction is open (AnyThread 0: the calling thread's).
bool TRACTIVE(uint8_t anyThread = 0);
// True when the calling thread's prepared transaction includes the table.
bool TRINCLUDED(int16_t file);
// True when the calling thread's transaction is marked aborted.
bool TRABORTED();
// Clears the abort code of the calling thread's transaction.
void TRUNABORT();
// This station's name.
std::string TRSTATION();
// This station's site (255 while unknown). Stand-in: the site trSetSite gave, 0
// until then.
uint8_t TRSITE();
void trSetSite(uint8_t site);
// Settles this station's site and name; true when both are known. Stand-in:
// always known.
bool TRSETSITESTATION();

}  // namespace corvane
