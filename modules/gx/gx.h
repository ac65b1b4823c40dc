// The general services module gx: data, file and text services, user-interface
// services (messages, errors, progress monitor), and the shared record tables
// and typed values. This header is the module's interface to the others.
#pragma once

#include "modules/common/lifecycle.h"
#include "modules/gx/data/dates.h"
#include "modules/gx/data/number_pictures.h"
#include "modules/gx/data/paths.h"
#include "modules/gx/data/sounds_like.h"
#include "modules/gx/data/strings.h"
#include "modules/gx/data/system_errors.h"
#include "modules/gx/data/templates.h"
#include "modules/gx/data/word_wrap.h"
#include "modules/gx/data/words.h"
#include "modules/gx/data_services/context_files.h"
#include "modules/gx/data_services/record_lists.h"
#include "modules/gx/data_services/registry.h"
#include "modules/gx/data_services/stacks.h"
#include "modules/gx/types/basic_types.h"
#include "modules/gx/types/bit_sets.h"
#include "modules/gx/types/record_types.h"
#include "modules/gx/tables/field_names.h"
#include "modules/gx/tables/gx_tables.h"
#include "modules/gx/tables/triggers.h"
#include "modules/gx/display_file.h"
#include "modules/gx/ui_services/child_windows.h"
#include "modules/gx/ui_services/errors.h"
#include "modules/gx/ui_services/messages.h"
#include "modules/gx/ui_services/monitor.h"
#include "modules/gx/ui_services/monitor_log.h"
#include "modules/gx/ui_services/own_loop.h"
#include "modules/gx/ui_services/set_clock.h"
#include "modules/gx/window_layout.h"

namespace corvane {

// ---- The module's block per thread: the request handed to the next window
// procedure and the response the last one left.
struct GxThred {
  int32_t REQUEST = 0;
  int32_t RESPONSE = 0;
};
GxThred& gx_thred();

}  // namespace corvane
