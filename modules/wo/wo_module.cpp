// The wo module's object in the module list.
#include "modules/wo/glob.h"
#include "modules/wo/wo.h"
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

constinit WoGlob wo_glob;

Module& woModule() {
  static Module module{"wo"};
  return module;
}

}  // namespace corvane
