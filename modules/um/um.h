// The Units of Measure module um; this header is the module's interface to the others.
#pragma once

#include "modules/common/lifecycle.h"
#include "runtime/core/fixed_text.h"

namespace corvane {

// ---- The units module's global block (stand-in: the settings other modules read,
// with their catalogue values, until the settings catalogue arrives)
struct UmGlob {
  FixedText<32> UMMAXAUTOPLACES{"@n24.3"};  // setting umMaxAutoPlaces: the picture that measures decimals
};
extern UmGlob um_glob;

}  // namespace corvane
