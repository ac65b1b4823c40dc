// The foundation module zx: the module list and the system dispatcher, starting
// and stopping all modules in their fixed orders, and the splash window. This
// header is the module's interface to the others.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "modules/common/lifecycle.h"
#include "modules/zf/catalogue.h"

namespace corvane {

// ---- Module names and the system dispatcher
// Routes one RUN request (1 next name, 2 kind, 3 run, 4 describe) to the module
// named ModuleId and returns its answer. A blank id with opcode 2 asks every
// module in turn until one knows the name.
int32_t ZXSYSTEMDISPATCHER(std::string_view moduleId, uint8_t opCode, std::string& procName,
                           int16_t paramCount, std::optional<std::span<std::string>> params = std::nullopt,
                           std::string* kind = nullptr);
// The title of a module ("rs:Resources").
std::string ZXMODULENAME(std::string_view moduleId);
// Walks the modules' ABOUT members: fills the outputs from the module after
// ModuleId (blank: the first) and moves ModuleId on; false after the last.
bool ZXABOUTMODULE(std::string& moduleId, int32_t& buildDate, int32_t& buildTime, int16_t& buildNumber,
                   std::string& title);
// Looks a module up by zero-based Index; answers its one-based index, or 0 and
// clears the given outputs.
uint8_t ZXMODULENAMES(uint8_t index, std::string* id = nullptr, std::string* id2 = nullptr,
                      std::string* name = nullptr);

// ---- Starting and stopping all modules
bool ZXPREINITALL();
bool ZXSTARTALL();
void ZXPATCHALL();
void ZXPOSTINITALL();
void ZXSTOPALL();
bool ZXNOTIFYSTART();
bool ZXNOTIFYSTOP();
// Brings the whole system up; true when it may open its frame.
bool ZXMAINSTART(std::string_view iniFileName);
// Stops all modules in the reverse order of their start.
void ZXMAINSTOP();

// ---- The application frame
// Puts the frame into mode 1 normal, 2 iconised or 3 hidden and returns the mode
// it had (0: only answers); 0 when no frame runs. Stand-in: no frame window,
// answers 0.
uint8_t ZXHIDEFRAME(uint8_t mode);
// Has every procedure window closed and waits until that is done. Stand-in:
// closes nothing.
void ZXCLEARDESKTOP();
// Runs a named procedure on a thread of its own with up to two typed parameters
// (type 0: none); a thread of the same name is brought to the front instead.
// Stand-in: without the thread entry procedure's parameters.
int32_t ZXRUNPROCESS(std::string_view name, int16_t type1 = 0, std::string_view value1 = {}, int16_t type2 = 0,
                     std::string_view value2 = {});
// Synchronises the station's clock with the server's; closes the DDE server.
// Stand-ins: nothing to do.
void ZXSYNCCLOCK();
void ZXDDEOFF();
// Opens the viewer of a record (SameThread: on the calling thread, returning
// when it closes). Stand-in: no record viewers yet; returns at once.
void ZXCALLVIEWER(int16_t file, int32_t recNo, uint8_t sameThread = 0, std::string_view name = {});

// ---- Splash window
// Until the window model arrives, the splash hands its texts to one listener
// (the main program prints them).
using SplashListener = std::function<void(std::string_view text)>;
void setSplashListener(SplashListener listener);
void ZXOPENSPLASH();
// Shows Text (cut to 64 characters) while the splash is open.
void ZXUPDATESPLASH(std::string_view text);
void ZXCLOSESPLASH();

}  // namespace corvane
