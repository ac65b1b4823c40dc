// The wo module's object in the module list.
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

Module& woModule() {
  static Module module{"wo"};
  return module;
}

}  // namespace corvane
