// Starting and stopping the whole system: the five fan-outs over all modules in
// their fixed orders, and the main program's start and stop.
#include <array>

#include "modules/common/module.h"
#include "modules/common/module_list.h"
#include "modules/gx/gx.h"
#include "modules/zb/zb.h"
#include "modules/zx/glob.h"
#include "modules/zx/zx.h"
#include "runtime/core/command_line.h"

namespace corvane {

constinit ZxGlob zx_glob;

namespace {

using Order = std::array<std::string_view, kModuleCount>;

// Pre-initialisation and post-initialisation run in reverse alphabetical order.
constexpr Order kReverseOrder{"zx", "zv", "zu", "zt", "zs", "zf", "zd", "zb", "xp", "wo", "vd", "um",
                              "tr", "so", "sd", "rs", "qa", "po", "op", "ol", "nm", "ms", "mc", "ls",
                              "kd", "js", "ix", "hl", "gx", "fr", "en", "dr", "cs", "bm", "as"};

// START is called boot system first, then the debug system, then the rest.
constexpr Order kStartOrder{"zb", "zd", "zx", "zv", "zu", "zt", "zs", "zf", "xp", "wo", "vd", "um",
                            "tr", "so", "sd", "rs", "qa", "po", "op", "ol", "nm", "ms", "mc", "ls",
                            "kd", "js", "ix", "hl", "gx", "fr", "en", "dr", "cs", "bm", "as"};

}  // namespace

bool ZXPREINITALL() {
  const bool stopping = zx_glob.ZXSHUTTINGDOWN != 0;
  for (std::string_view id : kReverseOrder) {
    Module& module = moduleById(id);
    if (stopping) {
      module.PREINIT();  // releases what it holds; the answer does not count
      continue;
    }
    ZXUPDATESPLASH(module.title() + " - Loading...");
    if (!module.PREINIT()) return false;
  }
  return true;
}

// Each START gets the previous one's answer, so the first failure makes every
// later one return false without work.
bool ZXSTARTALL() {
  bool result = true;
  for (std::string_view id : kStartOrder) result = moduleById(id).START(result);
  return result;
}

void ZXPATCHALL() {
  if (!GXMONITORSTART("Applying patches")) return;
  for (int index = 1; index <= kModuleCount; ++index) {
    Module& module = moduleAt(index);
    if (GXMONITORSTEP(module.id()) == kMonitorCancelled) break;  // the rest patch at the next start
    module.PATCH();
  }
  GXMONITORSTOP();
}

void ZXPOSTINITALL() {
  for (std::string_view id : kReverseOrder) moduleById(id).POSTINIT();
}

void ZXSTOPALL() {
  for (int index = 1; index <= kModuleCount; ++index) moduleAt(index).STOP();
}

bool ZXNOTIFYSTART() {
  zx_glob.ZXSHUTTINGDOWN = 0;
  return ZXPREINITALL();
}

bool ZXNOTIFYSTOP() {
  zx_glob.ZXSHUTTINGDOWN = 1;
  return ZXPREINITALL();
}

bool ZXMAINSTART(std::string_view iniFileName) {
  zx_glob.ZXINIFILENAME = std::string(iniFileName);
  zx_glob.ZXRESTART = 0;
  ZXOPENSPLASH();
  bool result = ZXNOTIFYSTART();
  zx_glob.ZXFASTSTART = result && !commandSwitch("/fast").empty();
  if (result) result = ZXSTARTALL();
  if (result) ZXPATCHALL();
  ZXCLOSESPLASH();
  return result;
}

// Each pass stops the one module whose start number equals the counter, so the
// modules stop in the reverse order of their start.
void ZXMAINSTOP() {
  while (zx_glob.ZXSTARTCLOCK > 0) {
    ZXSTOPALL();
    --zx_glob.ZXSTARTCLOCK;
  }
  ZXNOTIFYSTOP();
}

}  // namespace corvane
