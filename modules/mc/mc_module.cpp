// The mc module's object in the module list.
#include "modules/mc/glob.h"
#include "modules/mc/mc.h"
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

constinit McGlob mc_glob;

Module& mcModule() {
  static Module module{"mc"};
  return module;
}

}  // namespace corvane
