// The po module's object in the module list.
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

Module& poModule() {
  static Module module{"po"};
  return module;
}

}  // namespace corvane
