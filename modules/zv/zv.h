// The Logical Type System module zv; this header is the module's interface to the others.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "modules/common/lifecycle.h"
#include "modules/zv/catalogue.h"
#include "modules/zv/entry_points.h"
#include "modules/zv/packed_values.h"
#include "modules/zv/type_dispatch.h"
#include "runtime/core/value_ref.h"

namespace corvane {


}  // namespace corvane
