// The zd module's object in the module list: the debug settings read at
// pre-initialisation, the run table of its windows, the debugger break and the
// final check that the module stopped.
#include <csignal>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <string>

#include "modules/common/module.h"
#include "modules/common/modules.h"
#include "modules/gx/gx.h"
#include "modules/zd/event_log.h"
#include "modules/zd/glob.h"
#include "modules/zd/zd.h"
#include "modules/zx/glob.h"
#include "modules/zx/zx.h"
#include "runtime/core/text.h"

namespace corvane {

uint8_t zdProfilerEnabled = 0;
int32_t zdProfilerThread = 0;

void zdBenchMark() {}
void zdEventSource() {}
void zdLogBrowse() {}
void zdProfileBrowse() {}

namespace {

constexpr std::string_view kDebugSection = "Debug";
constexpr std::size_t kFileNameSize = 256;

const RunEntry kRunTable[] = {
    {"zdBenchMark", "MENU", "BenchMark", 'P', "Run the Corvane hardware benchmark tests", {},
     [](std::span<std::string>) { zdBenchMark(); }},
    {"zdEventSource", "MENU", "Event Source", 'P', "Fire any event at any thread (debug)", {},
     [](std::span<std::string>) { zdEventSource(); }},
    {"zdLogBrowse", "MENU", "Debug Log ", 'P', "Browse the debug event queue", {},
     [](std::span<std::string>) { zdLogBrowse(); }},
    {"zdProfileBrowse", "MENU", "Profile Browser", 'P', "Browse the procedure profile queue", {},
     [](std::span<std::string>) { zdProfileBrowse(); }},
};

// A setting taken as a number and stored in a byte: text that is not a number
// (an optional sign, digits, an optional fraction) counts as 0.
uint8_t byteSetting(std::string_view text) {
  if (!isNumeric(text)) return 0;
  return static_cast<uint8_t>(static_cast<int32_t>(toNumber(text)));
}

uint8_t readSwitch(std::string_view key, std::string_view defaultValue) {
  return byteSetting(GXGETINI(kDebugSection, key, defaultValue, zx_glob.ZXINIFILENAME));
}

void zdBreak() { std::raise(SIGTRAP); }

class ZdModule final : public Module {
 public:
  ZdModule() : Module("zd", kRunTable) {}

  bool PREINIT() override {
    // The stopping pass: the module keeps nothing that must be released here.
    if (zx_glob.ZXSHUTTINGDOWN != 0) return true;
    zdLogStart();
    zdSetSwitch(zd_glob.ZDLOGENABLE, readSwitch("zdLogEnable", "0"));
    zdSetSwitch(zd_glob.ZDLOGDEBUGENABLE, readSwitch("zdLogDebugEnable", "0"));
    zdSetSwitch(zd_glob.ZDLOGEVENTENABLE, readSwitch("zdLogEventEnable", "1"));
    zdSetSwitch(zd_glob.ZDLOGENTRYENABLE, readSwitch("zdLogEntryEnable", "1"));
    zdSetSwitch(zd_glob.ZDLOGEXITENABLE, readSwitch("zdLogExitEnable", "1"));
    zdSetSwitch(zd_glob.ZDLOGTRACEENABLE, readSwitch("zdLogTraceEnable", "1"));
    zd_glob.ZDLOGFILENAME =
        GXGETINI(kDebugSection, "zdLogFileName", "", zx_glob.ZXINIFILENAME).substr(0, kFileNameSize);
    if (zdSwitch(zd_glob.ZDLOGENABLE) != 0) ZDLOGON(zd_glob.ZDLOGFILENAME);
    zdProfilerEnabled = readSwitch("zdProfilerEnabled", "0");
    zdProfilerThread = 0;
    return true;
  }
};

}  // namespace

Module& zdModule() {
  static ZdModule module;
  return module;
}

bool zdDebuggerAttached() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("TracerPid:")) return std::strtol(line.c_str() + 10, nullptr, 10) != 0;
  return false;
}

// A break needs an attached debugger: without one nothing is asked, so no user
// of a station (at its log-in window or anywhere else) sees the question.
// Opening windows stays possible while the question is open until the window
// model can block it. The question needs the window model's message box: until
// it arrives nobody can answer, and the default, Cancel, carries on.
void ZDASKGPF(uint8_t mode, std::string_view title) {
  if (mode == 1 || !zdDebuggerAttached()) return;
  if (mode == 2) return zdBreak();
  fmt::print(stderr, "{}: Break into the debugger? (no one to answer: carrying on)\n",
             title.empty() ? std::string_view("GPF Now!") : title);
}

void ZDPOSTTERMINATE() {
  const Module& module = zdModule();
  if (module.PreStartNo > 0 || module.PostStartNo > 0) fmt::print(stderr, "ZD has not stopped!\n");
}

}  // namespace corvane
