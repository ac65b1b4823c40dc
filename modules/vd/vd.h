// The Default System module vd; this header is the module's interface to the others.
#pragma once

#include "modules/common/lifecycle.h"

#include <string>
#include <string_view>

namespace corvane {

// The catalogue value of a setting; "Unknown!" for a name not in the catalogue.
std::string VDGETBOOTSYMBOLS(std::string_view name);

}  // namespace corvane
