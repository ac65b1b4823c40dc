// The tr module's object in the module list.
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

Module& trModule() {
  static Module module{"tr"};
  return module;
}

}  // namespace corvane
