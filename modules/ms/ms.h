// The Materials Stock module ms; this header is the module's interface to the others.
#pragma once

#include "modules/common/lifecycle.h"
