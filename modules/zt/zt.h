// The Thread Management module zt: the registry of procedure threads, their
// messages and signals, numbered thread locks and turn-taking, waits with a time
// limit, the registry of windows and their hooks, the orderly close of all
// threads, and the thread viewer. This header is the module's interface to
// the others.
#pragma once

#include "modules/common/lifecycle.h"
#include "modules/zt/close.h"
#include "modules/zt/hooks.h"
#include "modules/zt/messages.h"
#include "modules/zt/registry.h"
#include "modules/zt/scheduling.h"
#include "modules/zt/thread_viewer.h"
#include "modules/zt/waiting.h"
#include "modules/zt/windows.h"
