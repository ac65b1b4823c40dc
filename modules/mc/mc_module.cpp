// The mc module's object in the module list.
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

Module& mcModule() {
  static Module module{"mc"};
  return module;
}

}  // namespace corvane
