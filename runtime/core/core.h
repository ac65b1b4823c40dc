// The run-time core: fixed-length fields, packed numbers and text operations, the picture
// engine, the calendar and clock, queues, references to typed variables, the logical type
// numbers and the last-error register.
#pragma once

#include "runtime/core/calendar.h"
#include "runtime/core/command_line.h"
#include "runtime/core/fixed_text.h"
#include "runtime/core/last_error.h"
#include "runtime/core/logical_type_numbers.h"
#include "runtime/core/packed_number.h"
#include "runtime/core/picture.h"
#include "runtime/core/queue.h"
#include "runtime/core/text.h"
#include "runtime/core/value_ref.h"
