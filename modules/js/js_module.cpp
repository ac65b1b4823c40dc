// The js module's object in the module list.
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

Module& jsModule() {
  static Module module{"js"};
  return module;
}

}  // namespace corvane
