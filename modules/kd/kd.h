// The Coding Schemes module kd; this header is the module's interface to the others.
#pragma once

#include "modules/common/lifecycle.h"

#include <cstdint>
#include <string_view>

namespace corvane {

// ---- Codes as older layouts held them
// The first four characters of Code, blank-padded, as one number with the
// first character in the lowest byte.
int32_t KDLEGACYCODE(std::string_view code);

}  // namespace corvane
