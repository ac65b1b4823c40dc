// The lifecycle operations under their exported names (ZXSTART, MCRUN, ...).
// Each forwards to the member of the same operation of its module's object
// (modules/common/module.h), where a module writes what it does.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "modules/common/modules.h"

// Declares the fifteen lifecycle operations of one module: CORVANE_LIFECYCLE(ZX)
// gives ZXSETVERSION, ZXPREINIT, ZXSTART, ZXPATCH, ZXPOSTINIT, ZXSTOP, ZXPREBOOT,
// ZXBOOT, ZXPOSTBOOT, ZXRUN, ZXUPGRADE, ZXMERGE, ZXWHENDISPATCHER, ZXDEFAULTCHANGED
// and ZXABOUT.
#define CORVANE_LIFECYCLE(XX)                                                                   \
  void XX##SETVERSION(std::string& version, std::string& stamps, std::string& buildTime);       \
  bool XX##PREINIT();                                                                           \
  bool XX##START(bool go);                                                                      \
  void XX##PATCH();                                                                             \
  void XX##POSTINIT();                                                                          \
  void XX##STOP();                                                                              \
  void XX##PREBOOT();                                                                           \
  void XX##BOOT();                                                                              \
  void XX##POSTBOOT();                                                                          \
  int32_t XX##RUN(uint8_t opCode, std::string& procName, int16_t paramCount = 0,                \
                  std::optional<std::span<std::string>> params = std::nullopt,                  \
                  std::string* kind = nullptr);                                                 \
  void XX##UPGRADE(uint8_t opCode, int16_t fileNo, uint8_t& flag);                              \
  uint8_t XX##MERGE(uint8_t opCode, uint8_t action, int16_t fileNo, int32_t recNo);             \
  int32_t XX##WHENDISPATCHER(int16_t fileNo, int16_t opCode);                                   \
  void XX##DEFAULTCHANGED(int16_t settingNo);                                                   \
  void XX##ABOUT(int32_t& buildDate, int32_t& buildTime, int16_t& buildNumber, std::string& title);

namespace corvane {
#define CORVANE_DECLARE_LIFECYCLE(XX, xx) CORVANE_LIFECYCLE(XX)
CORVANE_FOR_EACH_MODULE(CORVANE_DECLARE_LIFECYCLE)
#undef CORVANE_DECLARE_LIFECYCLE
}  // namespace corvane
