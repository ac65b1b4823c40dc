// The cs module's object in the module list.
#include "modules/cs/cs.h"
#include "modules/common/module.h"
#include "modules/common/modules.h"
#include "modules/cs/glob.h"

namespace corvane {

constinit CsGlob cs_glob;

Module& csModule() {
  static Module module{"cs"};
  return module;
}

}  // namespace corvane
