// The session references of the clock check (stand-ins until the log-in log and
// the stations' session records are kept).
#include "modules/as/sessions.h"

namespace corvane {

int32_t ASLASTLOGIN(int32_t& date, int32_t& clock) {
  date = 0;
  clock = 0;
  return 0;
}

int32_t ASLASTLOGOUT(int32_t& date, int32_t& clock) {
  date = 0;
  clock = 0;
  return 0;
}

int32_t ASLASTCLOCK(int32_t& date, int32_t& clock, uint8_t /*otherStations*/) {
  date = 0;
  clock = 0;
  return 0;
}

void ASLOGCLOCK(uint8_t /*force*/) {}

bool ASSOLELOGIN(uint8_t /*allKinds*/) { return true; }

}  // namespace corvane
