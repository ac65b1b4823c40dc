// The um module's object in the module list.
#include "modules/um/glob.h"
#include "modules/um/um.h"
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

constinit UmGlob um_glob;

Module& umModule() {
  static Module module{"um"};
  return module;
}

}  // namespace corvane
