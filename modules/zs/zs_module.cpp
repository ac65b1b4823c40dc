// The zs module's object in the module list.
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

Module& zsModule() {
  static Module module{"zs"};
  return module;
}

}  // namespace corvane
