// The Links and Serial Numbers module ls; this header is the module's interface to the others.
#pragma once

#include <cstdint>

#include "modules/common/lifecycle.h"

namespace corvane {

// ---- Record numbers
// The next record number of a table for this site. Stand-in: 0, no number
// drawn; callers fall back on numbers of their own.
int32_t LSNEXTRECNO(int16_t file);

}  // namespace corvane
