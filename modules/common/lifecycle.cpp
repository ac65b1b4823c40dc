// The exported lifecycle operations, each forwarding to its module's object.
#include "modules/common/lifecycle.h"

#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

#define CORVANE_DEFINE_LIFECYCLE(XX, xx)                                                        \
  void XX##SETVERSION(std::string& version, std::string& stamps, std::string& buildTime) {      \
    xx##Module().SETVERSION(version, stamps, buildTime);                                        \
  }                                                                                             \
  bool XX##PREINIT() { return xx##Module().PREINIT(); }                                         \
  bool XX##START(bool go) { return xx##Module().START(go); }                                    \
  void XX##PATCH() { xx##Module().PATCH(); }                                                    \
  void XX##POSTINIT() { xx##Module().POSTINIT(); }                                              \
  void XX##STOP() { xx##Module().STOP(); }                                                      \
  void XX##PREBOOT() { xx##Module().PREBOOT(); }                                                \
  void XX##BOOT() { xx##Module().BOOT(); }                                                      \
  void XX##POSTBOOT() { xx##Module().POSTBOOT(); }                                              \
  int32_t XX##RUN(uint8_t opCode, std::string& procName, int16_t paramCount,                    \
                  std::optional<std::span<std::string>> params, std::string* kind) {            \
    return xx##Module().RUN(opCode, procName, paramCount, params, kind);                        \
  }                                                                                             \
  void XX##UPGRADE(uint8_t opCode, int16_t fileNo, uint8_t& flag) {                             \
    xx##Module().UPGRADE(opCode, fileNo, flag);                                                 \
  }                                                                                             \
  uint8_t XX##MERGE(uint8_t opCode, uint8_t action, int16_t fileNo, int32_t recNo) {            \
    return xx##Module().MERGE(opCode, action, fileNo, recNo);                                   \
  }                                                                                             \
  int32_t XX##WHENDISPATCHER(int16_t fileNo, int16_t opCode) {                                  \
    return xx##Module().WHENDISPATCHER(fileNo, opCode);                                         \
  }                                                                                             \
  void XX##DEFAULTCHANGED(int16_t settingNo) { xx##Module().DEFAULTCHANGED(settingNo); }        \
  void XX##ABOUT(int32_t& buildDate, int32_t& buildTime, int16_t& buildNumber,                  \
                 std::string& title) {                                                          \
    xx##Module().ABOUT(buildDate, buildTime, buildNumber, title);                               \
  }

CORVANE_FOR_EACH_MODULE(CORVANE_DEFINE_LIFECYCLE)
#undef CORVANE_DEFINE_LIFECYCLE

}  // namespace corvane
