// The general services module gx: data, file and text services, user-interface
// services (messages, errors, progress monitor), and the shared record tables
// and typed values. This header is the module's interface to the others.
#pragma once

#include "modules/common/glob.h"
#include "modules/common/lifecycle.h"
#include "modules/gx/errors.h"
#include "modules/gx/monitor.h"

namespace corvane {

// ---- The module's global block
struct GxGlob {
  CORVANE_SETTING_FIELDS(gx)
};
extern GxGlob gx_glob;

}  // namespace corvane
