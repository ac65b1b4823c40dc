// The Default System module vd; this header is the module's interface to the others.
#pragma once

#include "modules/common/lifecycle.h"
#include "modules/vd/defaults/defaults.h"
#include "modules/vd/settings/catalogue.h"
#include "modules/vd/settings/values.h"
#include "modules/vd/tables/vd_tables.h"
#include "modules/vd/windows/vd_windows.h"
