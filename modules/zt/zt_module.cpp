// The zt module's object in the module list: pre-initialisation resets the
// thread colours when the system starts and frees the lock tables' critical
// section when it stops; its one runnable procedure is the thread viewer, which
// post-initialisation starts when the setting asks for it.
#include <array>

#include "modules/common/module.h"
#include "modules/common/modules.h"
#include "modules/zd/zd.h"
#include "modules/zt/glob.h"
#include "modules/zt/zt_state.h"
#include "modules/zx/glob.h"
#include "modules/zx/zx.h"

namespace corvane {
namespace {

constexpr int32_t kFewestOpenWindows = 8;

const std::array<RunEntry, 1> kRunTable{{
    {"ztThreadViewer", "MENU", "Threads", 'P', "View the list of threads that are currently running", {},
     [](std::span<std::string>) { ztThreadViewer(); }},
}};

class ZtModule : public Module {
 public:
  ZtModule() : Module("zt", kRunTable) {}

  bool PREINIT() override {
    zt_detail::Registry& reg = zt_detail::registry();
    if (!zx_glob.ZXSHUTTINGDOWN) {
      reg.colour.fill(-1);
      return true;
    }
    if (reg.criticalSection != 0) ZDCSKILL(reg.criticalSection);
    reg.criticalSection = 0;
    return true;
  }
  void POSTINIT() override {
    if (!zx_glob.ZXSHUTTINGDOWN && zt_glob.ztAutoStartViewer) ZXRUNPROCESS("ztThreadViewer");
  }
  // Whatever setting changed, the open-window limit stays within 8 to 64.
  void DEFAULTCHANGED(int16_t /*settingNo*/) override {
    zt_glob.ztMaxOpenWindows = std::clamp(zt_glob.ztMaxOpenWindows, kFewestOpenWindows, kMaxThreads);
  }
};

}  // namespace

Module& ztModule() {
  static ZtModule module;
  return module;
}

}  // namespace corvane
