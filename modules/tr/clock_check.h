// The clock check at start: this PC's date and clock against what the other
// stations of its site logged, confirmed or refused by the user. The system
// never sets the host's clock: where it is wrong, the host's administrator
// sets it.
#pragma once

#include <cstdint>
#include <functional>

namespace corvane {

// ---- The check
// Once per run: true when the start may go on.
bool TRVERIFYDATETIME();

// ---- Inside the module
// What the check compares with, as access security answers it.
struct TrClockReferences {
  int32_t loginCode = 0;   // 0 read, else the read error
  int32_t loginDate = 0;   // 0: no log-in record
  int32_t logoutCode = 0;
  int32_t logoutDate = 0;  // 0: no log-out record
  int32_t logoutClock = 0;
  bool soleLogin = false;  // no other station of the site has a session
  int32_t otherClockRecord = 0;  // 0: no other station logged a clock
  int32_t otherDate = 0;
  int32_t otherClock = 0;
};
TrClockReferences trReadClockReferences();
// One check against References (read again with Read after the clock was
// set); true when the start may go on.
bool trCheckDateTime(const std::function<TrClockReferences()>& read);
// Forgets that the check ran in this run.
void trResetDateTimeCheck();

}  // namespace corvane
