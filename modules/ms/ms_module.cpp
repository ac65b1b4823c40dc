// The ms module's object in the module list.
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

Module& msModule() {
  static Module module{"ms"};
  return module;
}

}  // namespace corvane
