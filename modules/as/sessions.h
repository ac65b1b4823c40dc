// What the access-security logs say about the sessions of this site: the latest
// log-in and log-out, the clocks other stations logged for their sessions, and
// whether this station is the only one with a session. The clock check at start
// compares this PC's clock with them.
#pragma once

#include <cstdint>

namespace corvane {

// ---- This site's log-in log
// Date and clock of the latest log-in (log-out) record of this site: 0 with
// date 0 when there is none, else a read error code. Stand-ins: the log-in log
// is not kept yet, so there is none.
int32_t ASLASTLOGIN(int32_t& date, int32_t& clock);
int32_t ASLASTLOGOUT(int32_t& date, int32_t& clock);

// ---- Session clocks
// The latest clock a session of this site logged (with OtherStations, another
// station's): its record number, 0 when there is none. Stand-in: none.
int32_t ASLASTCLOCK(int32_t& date, int32_t& clock, uint8_t otherStations);
// Writes this session's date and clock into its station record. Stand-in: the
// stations' session records are not kept yet; nothing is written.
void ASLOGCLOCK(uint8_t force);
// True when no other station of this site has a session (AllKinds: shop-floor
// data-collection sessions count too). Stand-in: always alone.
bool ASSOLELOGIN(uint8_t allKinds);

}  // namespace corvane
