// The boot module zb: building a new data set from boot source files, the list
// of all tables, and the per-file header record. This header is the module's
// interface to the others.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "modules/common/lifecycle.h"
#include "modules/zb/tables/zbs.h"

namespace corvane {

// ---- Start-up version check
// Checks the data set against release Major.Minor for the module titled Title
// and runs the upgrade when the data set is older; false stops the module's start.
// Stand-in: every data set is current.
bool ZBVERSION(int16_t major, int16_t minor, std::string_view title);

// ---- Installation
// True when this installation may build data sets (a developer installation).
// Stand-in: never.
bool ZBISBOOTABLE();

// ---- Building a data set
// Steps File through the list of tables a data set is built with: the next
// table after File (0: the first), its label and its description; false after
// the last. Stand-in: every table whose owner declares it.
bool ZBNEXTFILE(int16_t& file, std::string& label, std::string& description);
// The boot progress: a title restarts it, a status is one step. Stand-in: the splash.
void ZBSHOWSTATUS(std::string_view title, std::string_view status);
// Halts the boot when the user asked to interrupt it. Stand-in: nobody can ask.
void ZBALLOWINTERRUPT();

// ---- The data set's header record
// The number (1 or 2) of the header record in use in every data file of the
// data set: 1 for a data set the boot system built.
extern int32_t ZBACTIVESET;

}  // namespace corvane
