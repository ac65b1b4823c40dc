// The Access Security module as; this header is the module's interface to the others.
#pragma once

#include "modules/as/audit.h"
#include "modules/common/lifecycle.h"
