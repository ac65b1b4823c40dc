// The so module's object in the module list.
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

Module& soModule() {
  static Module module{"so"};
  return module;
}

}  // namespace corvane
