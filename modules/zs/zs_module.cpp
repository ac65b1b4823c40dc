// The zs module's object in the module list.
#include "modules/zs/zs.h"
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

constinit ZsGlob zs_glob;

Module& zsModule() {
  static Module module{"zs"};
  return module;
}

}  // namespace corvane
