// The File System module zf; this header is the module's interface to the others.
#pragma once

#include "modules/common/lifecycle.h"
#include "modules/zf/thread_files.h"
