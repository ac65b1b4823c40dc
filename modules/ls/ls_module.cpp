// The ls module's object in the module list.
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

Module& lsModule() {
  static Module module{"ls"};
  return module;
}

}  // namespace corvane
