// The run-time core: fixed-length fields, packed numbers and text operations, the picture
// engine, the calendar and clock, queues, typed values and the last-error register.
#pragma once

#include "runtime/core/any_value.h"
#include "runtime/core/calendar.h"
#include "runtime/core/command_line.h"
#include "runtime/core/fixed_text.h"
#include "runtime/core/last_error.h"
#include "runtime/core/packed_number.h"
#include "runtime/core/picture.h"
#include "runtime/core/queue.h"
#include "runtime/core/text.h"
