// The xp module's object in the module list.
#include "modules/xp/glob.h"
#include "modules/xp/xp.h"
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

constinit XpGlob xp_glob;

Module& xpModule() {
  static Module module{"xp"};
  return module;
}

}  // namespace corvane
