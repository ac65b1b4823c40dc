// The dr module's object in the module list.
#include "modules/dr/dr.h"
#include "modules/common/module.h"
#include "modules/common/modules.h"
#include "modules/dr/glob.h"

namespace corvane {

constinit DrGlob dr_glob;

Module& drModule() {
  static Module module{"dr"};
  return module;
}

}  // namespace corvane
