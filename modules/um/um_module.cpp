// The um module's object in the module list.
#include "modules/common/module.h"
#include "modules/common/modules.h"
#include "modules/um/um.h"

namespace corvane {

Module& umModule() {
  static Module module{"um"};
  return module;
}

UmGlob um_glob;

}  // namespace corvane
