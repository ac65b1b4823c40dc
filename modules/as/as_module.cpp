// The as module's object in the module list.
#include "modules/common/module.h"
#include "modules/common/modules.h"
#include "modules/as/as.h"

namespace corvane {

Module& asModule() {
  static Module module{"as"};
  return module;
}

AsGlob as_glob;

bool ASISAGENT() { return false; }

}  // namespace corvane
