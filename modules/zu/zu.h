// The Upgrade System module zu; this header is the module's interface to the others.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "modules/common/lifecycle.h"

namespace corvane {

// ---- Older record layouts during an upgrade. Stand-ins: no older layout is
// listed yet, so an old-layout id has no label, and its operations go to this
// module's own members, which answer as for a file that is not theirs.
// The label of an old-layout id -1 to -173 ("csa:21:3:4"); empty otherwise.
std::string ZUOLDLABEL(int16_t id);
// A file operation on an old-layout copy (a negative id), or on a table's old
// layout through its owner (a positive one).
int32_t ZUOLDFILEDO(int16_t file, int16_t op, int16_t arg);
void ZUOLDPUTNAME(int16_t id, std::string_view name);
void ZUOLDRENAMETHIS(int16_t id, std::string_view newName);
std::string ZUOLDSENDTHIS(int16_t id, std::string_view command);

// ---- Tables preserved for an upgrade. Stand-in: the list is kept, but no
// upgrade copies it to the previous-data folder yet.
// Adds the table to the files to preserve unless it is listed; 0, else an error code.
int32_t ZUINCLUDE(int16_t file);
std::vector<int16_t> zuPreserveFileQ();

// ---- Table labels across versions
// The current label of the table that Label names in the version upgraded from
// (a table whose label changed is mapped to its new one); blank when it names
// none. Only a whole three-character label of the list counts.
std::string ZUREMAPFILE(std::string_view label);
// For tests: the labels of the version upgraded from, three characters each in
// file-number order; empty: the current version's.
void zuSetPreviousLabels(std::string_view labels);

}  // namespace corvane
