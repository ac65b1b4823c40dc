// The cs module's object in the module list.
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

Module& csModule() {
  static Module module{"cs"};
  return module;
}

}  // namespace corvane
