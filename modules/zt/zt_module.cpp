// The zt module's object in the module list.
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

Module& ztModule() {
  static Module module{"zt"};
  return module;
}

}  // namespace corvane
