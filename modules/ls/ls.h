// The Links and Serial Numbers module ls; this header is the module's interface to the others.
#pragma once

#include <cstdint>
#include <optional>

#include "modules/common/lifecycle.h"

namespace corvane {

// ---- Record numbers
// The next record number of a table (open on the calling thread) for a site
// (this PC's when left out): site x 100,000,000 + n, so that records of
// different sites never share a number; 0 when the site has no such range.
// Stand-in: one past the highest number of the site in the table's
// record-number key (key 1).
int32_t LSNEXTRECNO(int16_t file, std::optional<uint8_t> site = std::nullopt);

}  // namespace corvane
