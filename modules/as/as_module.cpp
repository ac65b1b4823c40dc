// The as module's object in the module list.
#include "modules/as/as.h"
#include "modules/as/glob.h"
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

constinit AsGlob as_glob;

Module& asModule() {
  static Module module{"as"};
  return module;
}

bool ASISAGENT() { return false; }

}  // namespace corvane
