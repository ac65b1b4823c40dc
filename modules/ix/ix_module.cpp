// The ix module's object in the module list.
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

Module& ixModule() {
  static Module module{"ix"};
  return module;
}

}  // namespace corvane
