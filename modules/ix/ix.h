// The Industry Specific module ix; this header is the module's interface to the others. It lies outside the system and answers every call with the empty answer.
#pragma once

#include "modules/common/lifecycle.h"
