// The Help System module hl; this header is the module's interface to the others.
#pragma once

#include "modules/common/lifecycle.h"
#include "modules/hl/help.h"
