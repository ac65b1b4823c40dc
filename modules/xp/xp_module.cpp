// The xp module's object in the module list.
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

Module& xpModule() {
  static Module module{"xp"};
  return module;
}

}  // namespace corvane
