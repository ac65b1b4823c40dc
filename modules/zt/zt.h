// The Thread Management module zt: the registry of procedure threads, their
// messages and signals, numbered thread locks and turn-taking. This header is
// the module's interface to the others.
#pragma once

#include "modules/common/lifecycle.h"
#include "modules/zt/glob.h"
#include "modules/zt/messages.h"
#include "modules/zt/registry.h"
#include "modules/zt/scheduling.h"
