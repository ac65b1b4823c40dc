// The Browse System module zs: the window-handler class that every window runs
// through, and the browse settings. This header is the module's interface to
// the others.
#pragma once

#include "modules/common/lifecycle.h"
#include "modules/zs/window_handler.h"
