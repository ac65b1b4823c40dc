// The Debug System module zd; this header is the module's interface to the others.
#pragma once

#include "modules/common/lifecycle.h"
#include "modules/zd/critical_sections.h"
#include "modules/zd/event_log.h"
