// The Logical Type System module zv; this header is the module's interface to the others.
#pragma once

#include "modules/common/lifecycle.h"
#include "modules/zv/logical_types.h"
