// The Report Layouts module ol; this header is the module's interface to the others.
#pragma once

#include "modules/common/lifecycle.h"
#include "modules/ol/report_jobs.h"
