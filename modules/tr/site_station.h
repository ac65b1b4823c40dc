// This PC's identity: its site number and station name, read from the
// station's registry values (the data set may fix the site for every station),
// asked for in "Set Site and Station" while unknown, and checked against the
// sites and stations tables, where an unknown station's record is added once
// its user confirms the name in "Verify Station Name".
#pragma once

#include <cstdint>
#include <string>

namespace corvane {

// ---- The identity now (the first fields of $tr_glob)
uint8_t TRSITE();      // 255 while not set
std::string TRSTATION();  // without trailing blanks; "DontKnow" while not set
// The site for the rest of the run (the data-set build runs as site 21).
void trSetSite(uint8_t site);

// ---- Establishing it at start
// Sets the identity to not set, then reads the registry values.
void trReadIdentity();
// The data set's site over the registry's, the window while site or station is
// unknown, then trVerifySiteStation; false stops the start.
bool trEstablishIdentity();
// Shows "Set Site and Station"; true when the user (or its timer) saved.
bool TRSETSITESTATION();
// Finds this site's and station's records (adding the station's after
// "Verify Station Name"), asking for the identity again while they do not fit.
bool trVerifySiteStation();

// The station's start, once per run: site and station records known (asked
// for while unknown); false when that fails. Stand-in until the module's
// start: the data-file start checks are not run, and records already known
// are taken as they are.
bool TRMAININIT();

// ---- Removing a station's record (0: the one in trw's record buffer): 0, -6
// when the user declines, -12 without a monitor, else the file error.
int32_t trDeleteStation(int32_t recNo);

// The training site's own settings, owned by its trs record RecNo; settings
// it has already are kept.
void trInitTrainingSite(int32_t recNo);

}  // namespace corvane
