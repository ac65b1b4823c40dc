// The Transaction System module tr; this header is the module's interface to the others.
#pragma once

#include "modules/common/lifecycle.h"
#include "modules/tr/clock_check.h"
#include "modules/tr/exchange.h"
#include "modules/tr/facility_locks.h"
#include "modules/tr/site_station.h"
#include "modules/tr/tables.h"
#include "modules/tr/transactions.h"
