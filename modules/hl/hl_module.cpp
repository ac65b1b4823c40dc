// The hl module's object in the module list.
#include "modules/common/module.h"
#include "modules/common/modules.h"

namespace corvane {

Module& hlModule() {
  static Module module{"hl"};
  return module;
}

}  // namespace corvane
