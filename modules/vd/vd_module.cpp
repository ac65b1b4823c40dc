// The vd module's object in the module list.
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

Module& vdModule() {
  static Module module{"vd"};
  return module;
}

}  // namespace corvane
