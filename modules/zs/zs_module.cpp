// The zs module's object in the module list: pre-initialisation and a changed
// setting keep the refresh delay of the browse engine's timer above 0.
#include "modules/zs/glob.h"
#include "modules/zs/zs.h"
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

constinit ZsGlob zs_glob;

namespace {

class ZsModule : public Module {
 public:
  ZsModule() : Module("zs") {}

  bool PREINIT() override {
    zs_glob.zsRefreshDelay = 1;
    return true;
  }
  // A delay of 0 would stop the timer; a negative one is left as it is.
  void DEFAULTCHANGED(int16_t /*settingNo*/) override {
    if (zs_glob.zsRefreshDelay == 0) zs_glob.zsRefreshDelay = 1;
  }
};

}  // namespace

Module& zsModule() {
  static ZsModule module;
  return module;
}

}  // namespace corvane
