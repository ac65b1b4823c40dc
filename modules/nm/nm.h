// The Notes and Messages module nm; this header is the module's interface to the others.
#pragma once

#include "modules/common/lifecycle.h"
