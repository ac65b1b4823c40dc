// The System Foundation's global block, with its settings from the catalogue; only
// code that reads or writes the block includes it.
#pragma once

#include <cstdint>
#include <string>

#include "module_settings/zx.def"
#include "modules/common/glob.h"
#include "modules/zf/catalogue.h"

namespace corvane {

// Its settings, then its own state
struct ZxGlob {
  CORVANE_SETTING_FIELDS(zx)
  int32_t ZXSTARTCLOCK = 0;     // start counter: numbers handed out by START
  uint8_t ZXSHUTTINGDOWN = 0;   // set while the system stops
  uint8_t ZXFASTSTART = 0;      // start-up switch "/Fast" given
  uint8_t ZXRESTART = 0;
  int32_t ZXFRAMETHREAD = 0;    // the application frame's thread
  uint8_t ZXFRAMERUNNING = 0;   // the application frame runs
  struct Font {
    std::string NAME;           // 20 characters
    int32_t SIZE = 0;           // 0: no user font, windows keep their own
    int32_t COLOUR = 0;
    int32_t STYLE = 0;
  } ZXFONT;                     // the user's font
  std::string ZXINIFILENAME;    // the local context file named by the main program
  std::string ZXSHUTDOWNREASON; // why the system shuts down, when something else than the user asked
  // The owner map: entry n is the module index of the owner of file number n
  // (0 for no table and for the anonymous id), derived from the table catalogue.
  ModuleMap ZXMODULEMAP = makeModuleMap();
};
extern ZxGlob zx_glob;

}  // namespace corvane
