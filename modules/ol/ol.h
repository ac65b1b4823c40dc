// The Report Layouts module ol; this header is the module's interface to the others.
#pragma once

#include "modules/common/glob.h"
#include "modules/common/lifecycle.h"
#include "modules/ol/report_jobs.h"

namespace corvane {

// ---- The module's global block
struct OlGlob {
  CORVANE_SETTING_FIELDS(ol)
};
extern OlGlob ol_glob;

}  // namespace corvane
