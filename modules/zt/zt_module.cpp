// The zt module's object in the module list: pre-initialisation resets the
// thread colours when the system starts and frees the lock tables' critical
// section when it stops.
#include "modules/common/module.h"
#include "modules/common/modules.h"
#include "modules/zd/zd.h"
#include "modules/zt/zt_state.h"
#include "modules/zx/zx.h"

namespace corvane {
namespace {

class ZtModule : public Module {
 public:
  ZtModule() : Module("zt") {}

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
};

}  // namespace

Module& ztModule() {
  static ZtModule module;
  return module;
}

}  // namespace corvane
